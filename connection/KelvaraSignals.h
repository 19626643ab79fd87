#pragma once

// The contact marks of the add-device page after pairing: one mark per channel and one for the pulse sensor,
// Green while the headband reports a usable signal there, Red when not, Gray while no headband is connected. So
// that colour is not the only cue, a mark can also change its picture (a filled dot for good, a ring for bad).
// Lives on the second page; main thread only.

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Image.h"
#include "engine/gui/Sprite.h"
#include "manager/HBX_Manager.h"

class KelvaraSignals final : public engine::Behaviour {
public:
    enum class Mark { Idle, Good, Bad };

    // Scene data: the four channel marks in channel order and the optional pulse mark.
    std::array<engine::WeakRef<engine::Image>, 4> kvSignals;
    engine::WeakRef<engine::Image> ppgSignal;
    // Optional pictures per state of a mark; empty ones leave the picture alone.
    engine::Sprite goodSprite;
    engine::Sprite badSprite;
    engine::Sprite idleSprite;

    bool isUpdating{false};

    void StartRecordingSignals() { isUpdating = true; }
    void StopRecordingSignals() { isUpdating = false; }
    // Paints each channel mark Red or Green at random once a second, and the pulse mark by the PPG status. Not
    // started by the app; a developer's look at the page without a headband.
    void StartSimulation();

    // The state a mark shows now.
    Mark ChannelMark(int channel) const;
    Mark PulseMark() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Task Simulate();
    void Paint(engine::Image* image, Mark mark);

    engine::WeakRef<HBX_Manager> manager_;
    std::array<Mark, 4> channelMarks_{Mark::Idle, Mark::Idle, Mark::Idle, Mark::Idle};
    Mark pulseMark_{Mark::Idle};
    engine::TaskSlot simulation_;
};
