/*
 * Hands the link a shared wrapper around the engine's clock and detaches the wrapper on
 * withdrawal, so a holder that outlives the share still gets an answer.
 */
#include "manager/WallClockShare.h"

#include <mutex>

#include "link/LinkClock.h"

class WallClockShare::Lent final : public engine::WallClock {
public:
    explicit Lent(engine::WallClock& clock) : clock_{&clock} {}

    TimePoint UtcNow() const override {
        std::lock_guard lock{mutex_};
        if (clock_ != nullptr) {
            lastUtc_ = clock_->UtcNow();
        }
        return lastUtc_;
    }
    int UtcOffsetMinutes(TimePoint utc) const override {
        std::lock_guard lock{mutex_};
        if (clock_ != nullptr) {
            lastOffsetMinutes_ = clock_->UtcOffsetMinutes(utc);
        }
        return lastOffsetMinutes_;
    }
    void Detach() {
        // Readers hold this mutex while they call the clock, so once Detach returns no reading is
        // still inside it.
        std::lock_guard lock{mutex_};
        clock_ = nullptr;
    }

private:
    mutable std::mutex mutex_;
    engine::WallClock* clock_;
    mutable TimePoint lastUtc_{};
    mutable int lastOffsetMinutes_{0};
};

void WallClockShare::Share(engine::WallClock& clock) {
    // An earlier wrapper must be detached before lent_ is replaced, or it would keep pointing to
    // the old clock.
    Withdraw();
    lent_ = std::make_shared<Lent>(clock);
    HBX_SDK_ANDROID::LinkClock::UseWallClock(lent_);
}

void WallClockShare::Withdraw() {
    if (!lent_) {
        return;
    }
    lent_->Detach();
    if (HBX_SDK_ANDROID::LinkClock::Uses(*lent_)) {
        HBX_SDK_ANDROID::LinkClock::UseWallClock(nullptr);
    }
    lent_.reset();
}
