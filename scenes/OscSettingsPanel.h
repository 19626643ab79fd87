#pragma once

// The OSC settings panel of the main scenes, opened from the devices page's title bar ("openSettingsButton"): the
// stream's on/off toggle, the host and port it sends to, the motion threshold, Apply, and a status line with the
// count of dropped messages that follows the stream about once a second. Apply hands the fields to the streamer,
// which checks, stores and applies them; what is wrong shows under the fields in the current language and nothing
// changes then. Back (the button or the back key) returns to the devices page. Built inside a scene builder on the
// screen's canvas after the devices page, hidden until opened. Main thread only.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/InputField.h"
#include "engine/gui/Text.h"
#include "engine/gui/Toggle.h"
#include "runtime/Result.h"
#include "streaming/OscSettings.h"
#include "streaming/OscStreamer.h"
#include "ui/UIObject.h"

class OscSettingsPanel final : public engine::Behaviour {
public:
    struct Options {
        // The phone's larger type and touch targets.
        bool phone{false};
    };

    static constexpr const char* kSettingsPicture{"pictures/devices/settings.svg"};
    static constexpr const char* kAppliedKey{"UI_OscApplied"};
    static constexpr const char* kDroppedKey{"UI_OscDropped"};
    // How often the status line follows the stream.
    static constexpr float kStatusPeriodSeconds{1.0F};

    // Builds the panel under `canvas`; the devices page's "openSettingsButton", when the canvas holds one, opens it.
    static OscSettingsPanel& Build(engine::GameObject& canvas, const Options& options);

    // Scene data.
    engine::WeakRef<engine::Toggle> enabledToggle;
    engine::WeakRef<engine::InputField> hostField;
    engine::WeakRef<engine::InputField> portField;
    engine::WeakRef<engine::InputField> thresholdField;
    engine::WeakRef<engine::Text> messageText;
    engine::WeakRef<engine::Text> statusText;
    engine::WeakRef<engine::Text> droppedText;
    engine::WeakRef<UIObject> panel;
    engine::WeakRef<UIObject> devicesPage;

    // The text key shown under the fields (empty when none), and the one of the status line.
    const std::string& messageKey() const { return messageKey_; }
    const std::string& statusKey() const { return statusKey_; }

    void Open();
    void Close();
    // Reads the fields and applies them; true when the streamer took them.
    bool ApplyFields();
    // The fields as settings, or the text key of the first field that is not a number.
    static runtime::Result<streaming::OscSettings> ReadFields(bool enabled, const std::string& host,
                                                              const std::string& port, const std::string& threshold);

protected:
    void OnEnable() override;
    void Update() override;

private:
    streaming::OscStreamer* Streamer();
    void ShowSettings(const streaming::OscSettings& settings);
    void ShowMessage(const std::string& key, bool problem);
    void RefreshStatus();

    engine::WeakRef<streaming::OscStreamer> streamer_;
    std::string messageKey_;
    std::string statusKey_;
    float sinceStatusSeconds_{0.0F};
};
