#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/WeakRef.h"
#include "manager/HBX_Manager.h"
#include "runtime/Result.h"
#include "streaming/MotionDetector.h"
#include "streaming/OscSender.h"
#include "streaming/OscSettings.h"

namespace streaming {

// Streams the headband's data to other programs over OSC, and marks the blocks recorded while the head moved.
// A persistent system: it listens to the manager's EEG events on the main thread, turns each filtered block into
// one message per sample and each raw block into the block's values (docs/osc.md), and hands them to the sender,
// whose thread does the sending. The motion marks come from the accelerometer, read every frame, and are made
// whether or not the stream is on, so that other parts can shade or count them (motionMarked).
//
// The settings are the stored preferences (OscSettings); the driver's "osc.set" changes them as the settings panel
// would and "osc.state" reads them back with the stream's status. Main thread only.
class OscStreamer final : public engine::Behaviour {
public:
    static constexpr const char* kSetCommand{"osc.set"};
    static constexpr const char* kStateCommand{"osc.state"};
    static constexpr float kMicrovoltsPerUnit{0.61F};
    static constexpr int kChannels{4};
    static constexpr int kSamplesPerChannel{250};

    // A target given when the app was started ("HOST:PORT"): it turns the stream on for the run without changing
    // the stored settings. Read by the streamer's Awake; set before the first scene.
    static void SetLaunchTarget(std::string target);

    // Checks the settings, stores them and applies them; the error's message is the text key of what is wrong,
    // and nothing changes then.
    runtime::Result<void> Apply(const OscSettings& settings);
    // The same for this run only (the launch target).
    runtime::Result<void> ApplyForThisRun(const OscSettings& settings);
    const OscSettings& settings() const { return settings_; }

    OscStatus status() const { return sender_ ? sender_->status() : OscStatus::Off; }
    // The text key the settings panel shows for the stream.
    std::string_view StatusKey() const { return OscStatusKey(status()); }
    // The sender, while the stream is on (its counters).
    const OscSender* sender() const { return sender_.get(); }

    const MotionDetector& motion() const { return motion_; }
    const MotionDetector::Block& lastMotion() const { return lastMotion_; }
    // Raised on every raw EEG block with that block's motion verdict.
    engine::Event<const MotionDetector::Block&> motionMarked;

    // The screen position (0 Left, 1 Center-Left, 2 Center-Right, 3 Right) of a manager channel.
    static int ScreenPosition(int managerChannel, bool secondGeneration);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RegisterCommands();
    void Subscribe();
    void Unsubscribe();
    void OnFilteredEeg();
    void OnRawEeg();
    void OnConnected();
    void ReadAccelerometer();
    void Switch(const OscSettings& settings);
    bool SecondGeneration() const;

    OscSettings settings_;
    std::unique_ptr<OscSender> sender_;
    MotionDetector motion_;
    MotionDetector::Block lastMotion_{};
    std::array<float, 3> lastAcceleration_{};
    engine::WeakRef<HBX_Manager> subscribed_;
};

}  // namespace streaming
