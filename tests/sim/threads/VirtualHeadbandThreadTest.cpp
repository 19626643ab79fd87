#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/android/BluetoothAdapterStandIn.h"
#include "sim/VirtualHeadband.h"
#include "tests/sim/CallbackRecorder.h"
#include "tests/sim/SimTestPaths.h"
#include "tests/sim/threads/FastClock.h"

namespace sim {
namespace {

// What a manager keeps of the data: the latest band matrix and block, copied on
// the plugin thread under a lock, and counters the main thread polls.
class LatestValues final : public test::CallbackRecorder {
public:
    void EEG_GetABDT(FloatArray payload) override {
        const std::lock_guard lock{mutex_};
        bands_ = *payload->data;
        ++bandUpdates_;
    }
    void EEG_GetRawDataFloat(FloatArray payload) override {
        const std::lock_guard lock{mutex_};
        raw_ = *payload->data;
        rawThread_ = std::this_thread::get_id();
        ++blocks;
    }

    // A reader may see values of two consecutive updates, never a torn copy.
    bool Consistent(std::thread::id readerThread) const {
        const std::lock_guard lock{mutex_};
        if (bandUpdates_ == 0) {
            return true;
        }
        for (std::size_t c{0}; c < 4; ++c) {
            float sum{0.0F};
            for (std::size_t b{0}; b < 5; ++b) {
                sum += bands_[c * 5 + b];
            }
            if (std::abs(sum - 1.0F) > 1e-3F) {
                return false;
            }
        }
        return raw_.size() == 1000 && rawThread_ != readerThread;
    }

    std::atomic<int> blocks{0};

private:
    mutable std::mutex mutex_;
    std::vector<float> bands_;
    std::vector<float> raw_;
    std::thread::id rawThread_{};
    int bandUpdates_{0};
};

std::shared_ptr<VirtualHeadband> Connected(const std::shared_ptr<LatestValues>& values, PluginThread::Mode mode,
                                           std::shared_ptr<const engine::Clock> clock) {
    VirtualHeadband::Options options;
    options.mode = mode;
    options.clock = std::move(clock);
    options.adapter = std::make_shared<platform::BluetoothAdapterStandIn>(true);
    options.assetsFolder = test::AssetsFolder();
    auto headband{VirtualHeadband::Create(options)};
    headband->plugin()->bluetoothInitialization(values, values, values, values, values);
    headband->plugin()->connectBT(std::string{"C4:64:E3:5A:10:02_TALVIK"}, 0);
    return headband;
}

TEST(VirtualHeadbandThreadTest, AMinuteOfPumpedDataWhileTheMainThreadReads) {
    auto values{std::make_shared<LatestValues>()};
    auto headband{Connected(values, PluginThread::Mode::Pumped, nullptr)};
    headband->Pump(2.0);
    headband->plugin()->startStopEEG(true);

    // A host thread pumps a minute of virtual time in frames; the main thread
    // reads what the plugin thread writes, all the while.
    std::atomic<bool> done{false};
    std::thread host{[&] {
        for (int frame{1}; frame <= 600; ++frame) {
            headband->Pump(2.0 + 0.1 * frame);
        }
        done = true;
    }};
    int reads{0};
    while (!done) {
        ASSERT_TRUE(values->Consistent(std::this_thread::get_id()));
        (void)values->Count("EEG_GetAttention");
        ++reads;
    }
    host.join();
    EXPECT_GE(values->blocks.load(), 59);
    EXPECT_LE(values->blocks.load(), 61);
    EXPECT_GT(reads, 0);
}

using test::FastClock;

TEST(VirtualHeadbandThreadTest, AMinuteOfRealTimeDataWhileTheMainThreadReads) {
    auto clock{std::make_shared<FastClock>()};
    auto values{std::make_shared<LatestValues>()};
    auto headband{Connected(values, PluginThread::Mode::RealTime, clock)};
    while (values->Count("connectionSucceed") == 0 && clock->Now() < 100.0) {
        std::this_thread::yield();
    }
    headband->plugin()->startStopEEG(true);
    const double start{clock->Now()};
    // Read until a minute of blocks has come (or, if the thread stalled, two
    // minutes of clock time have passed).
    while (values->blocks < 60 && clock->Now() < start + 120.0) {
        ASSERT_TRUE(values->Consistent(std::this_thread::get_id()));
        std::this_thread::yield();
    }
    const double end{clock->Now()};
    headband.reset();  // stops the plugin thread
    EXPECT_GE(values->blocks.load(), 60);
    EXPECT_GE(end - start, 59.0) << "blocks come once a second of the clock, not faster";
}

}  // namespace
}  // namespace sim
