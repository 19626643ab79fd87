/*
 * Derives the marks from the manager's readings once a frame, keeps them for ChannelMark and
 * PulseMark, and paints them in the palette's colours. The simulation writes the same marks and
 * images, so its random colours stay visible only after StopRecordingSignals, because Update
 * otherwise paints over them in the next frame.
 */
#include "connection/KelvaraSignals.h"

#include <random>

#include "engine/core/TaskWaits.h"
#include "ui/UIReference.h"

namespace {
engine::Color Palette(UIReference::Colors color) {
    if (const UIReference* palette = UIReference::instance()) {
        return palette->GetColor(color);
    }
    return UIReference::DefaultPalette()[static_cast<std::size_t>(color)];
}
}  // namespace

void KelvaraSignals::OnEnable() {
    manager_ = HBX_Manager::instance();
    isUpdating = true;
}

void KelvaraSignals::OnDisable() { isUpdating = false; }

KelvaraSignals::Mark KelvaraSignals::ChannelMark(int channel) const {
    return channel >= 0 && channel < 4 ? channelMarks_[static_cast<std::size_t>(channel)] : Mark::Idle;
}

KelvaraSignals::Mark KelvaraSignals::PulseMark() const { return pulseMark_; }

void KelvaraSignals::Paint(engine::Image* image, Mark mark) {
    if (image == nullptr) {
        return;
    }
    switch (mark) {
        case Mark::Good:
            image->color = Palette(UIReference::Colors::Green);
            // An empty sprite keeps whatever picture the mark had before. With only goodSprite
            // set, a mark that goes from Good to Bad turns red but still shows the good picture,
            // so set all three or none.
            if (goodSprite) {
                image->sprite = goodSprite;
            }
            break;
        case Mark::Bad:
            image->color = Palette(UIReference::Colors::Red);
            if (badSprite) {
                image->sprite = badSprite;
            }
            break;
        case Mark::Idle:
            image->color = Palette(UIReference::Colors::Gray);
            if (idleSprite) {
                image->sprite = idleSprite;
            }
            break;
    }
}

void KelvaraSignals::Update() {
    if (!isUpdating) {
        return;
    }
    HBX_Manager* manager{manager_.get()};
    // Only state 4 counts as connected. A true value also implies that the manager exists, which
    // the unchecked calls below rely on.
    const bool connected{manager != nullptr && manager->GetConnectionState() == 4};
    for (int i{0}; i < 4; ++i) {
        Mark mark{Mark::Idle};
        if (connected) {
            // Only the channel status differs from mark to mark; the other three conditions hold
            // for the whole headband. If channel 2 alone fails, one mark turns red, but if the
            // signal is not ready, all four do.
            const bool good{manager->GetChannelStatus(i) && manager->GetSignalReady() &&
                            manager->GetGoodBTConnection() && manager->GetAccel(1) >= 0.0F};
            mark = good ? Mark::Good : Mark::Bad;
        }
        channelMarks_[static_cast<std::size_t>(i)] = mark;
        Paint(kvSignals[static_cast<std::size_t>(i)].get(), mark);
    }
    pulseMark_ = Mark::Idle;
    if (connected) {
        pulseMark_ = manager->GetPPGStatus() && manager->IsPPGValid(false) ? Mark::Good : Mark::Bad;
    }
    Paint(ppgSignal.get(), pulseMark_);
}

void KelvaraSignals::StartSimulation() {
    if (isActiveAndEnabled()) {
        simulation_.Start(*this, Simulate());
    }
}

engine::Task KelvaraSignals::Simulate() {
    std::mt19937 random{std::random_device{}()};
    std::bernoulli_distribution coin{0.5};
    while (true) {
        for (std::size_t i{0}; i < kvSignals.size(); ++i) {
            channelMarks_[i] = coin(random) ? Mark::Good : Mark::Bad;
            Paint(kvSignals[i].get(), channelMarks_[i]);
        }
        const HBX_Manager* manager{manager_.get()};
        // Unlike Update, a missing manager gives Bad here and not Idle, since the simulation never
        // shows the idle state.
        pulseMark_ = manager != nullptr && manager->GetPPGStatus() ? Mark::Good : Mark::Bad;
        Paint(ppgSignal.get(), pulseMark_);
        co_await engine::Seconds(1.0);
    }
}
