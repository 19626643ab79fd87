/*
 * Sets how many EEG blocks a band loses or holds back, adds bands that play a recorded session,
 * and sends held blocks when they fall due. AfterBandTick and SendHeldBlocks form a loop: the
 * first posts the second for the next due time, and the second sends and calls the first again
 * until nothing is held. Posted tasks carry the generation, the band's index and its epoch, so a
 * task left over from an earlier scenario or epoch does nothing.
 */
#include <algorithm>

#include "engine/core/Log.h"
#include "sim/VirtualWorld.h"

// The virtual world's block faults (blocks left out and held back) and the replay of recorded sessions; the
// radio and data side is in VirtualWorld.cpp, the scenario and its changes in VirtualWorldControl.cpp.

namespace sim {

namespace {

void Info(const std::string& text) { engine::Log::Info("Virtual headband: " + text); }

void Warn(const std::string& text) { engine::Log::Warning("Virtual headband: " + text); }

}  // namespace

void VirtualWorld::SetBlockLoss(const std::string& address, double fraction) {
    if (VirtualBand * band{Find(address)}) {
        band->blockLossFraction = std::clamp(fraction, 0.0, 1.0);
    } else {
        Warn("no device " + address + " in the scenario");
    }
}

void VirtualWorld::SetBlockDelay(const std::string& address, double seconds) {
    if (VirtualBand * band{Find(address)}) {
        band->blockDelaySeconds = std::clamp(seconds, 0.0, VirtualBand::kMaxBlockDelaySeconds);
    } else {
        Warn("no device " + address + " in the scenario");
    }
}

void VirtualWorld::AddSessionReplay(SessionReplayBand replay) {
    const std::size_t rows{replay.recording->size()};
    // Taken before the moves below, because the log line at the end still needs the address and
    // the row count.
    const std::string address{replay.device.address};
    // A known band is reused in its place in bands_, so the index that posted tasks carry still
    // means the same band.
    if (VirtualBand * band{Find(address)}) {
        Break(*band, "the session is replayed anew");
        band->settings() = std::move(replay.device);
        band->UseSessionReplay(std::move(replay.recording));
    } else {
        auto added{std::make_unique<VirtualBand>(replay.device, scenario_.mainsHz)};
        if (model_) {
            added->SetModel(*model_);
        }
        added->UseSessionReplay(std::move(replay.recording));
        bands_.push_back(std::move(added));
    }
    Publish();
    Info("replaying a session of " + std::to_string(rows) + " seconds as " + address);
}

void VirtualWorld::AfterBandTick(std::uint64_t generation, std::size_t index) {
    VirtualBand& band{*bands_[index]};
    if (band.state != LinkState::Connected) {
        return;
    }
    const std::uint64_t epoch{band.epoch};
    // heldSendPosted keeps one send pending per band; SendHeldBlocks clears it before it calls
    // back here, or the next block would never be posted.
    if (const auto due{band.NextHeldBlockDue()}; due && !band.heldSendPosted) {
        band.heldSendPosted = true;
        thread_.PostAt(*due, [this, generation, index, epoch] { SendHeldBlocks(generation, index, epoch); });
    }
    if (band.sessionEnded() && !band.NextHeldBlockDue()) {
        // Posted, so the tick chain in which the session ended is over before the band leaves.
        thread_.Post([this, generation, index, epoch] {
            if (generation == generation_ && bands_[index]->epoch == epoch) {
                Info("the replayed session " + bands_[index]->settings().address + " is over");
                SetInRange(bands_[index]->settings().address, false);
            }
        });
    }
}

void VirtualWorld::SendHeldBlocks(std::uint64_t generation, std::size_t index, std::uint64_t epoch) {
    if (generation != generation_ || index >= bands_.size() || bands_[index]->epoch != epoch) {
        return;
    }
    VirtualBand& band{*bands_[index]};
    band.heldSendPosted = false;
    band.SendHeldBlocks(thread_.Now(), callbacks_);
    AfterBandTick(generation, index);
}

}  // namespace sim
