#pragma once

#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Image.h"
#include "engine/gui/Slider.h"
#include "engine/gui/Sprite.h"
#include "engine/gui/Text.h"
#include "engine/gui/Toggle.h"
#include "engine/render/Color.h"
#include "ui/UIReference.h"

class HBX_Manager;

// The device-information panel of the dashboard: the headband's identity, the accelerometer, the contact state
// of each channel, the signal validity, the mains-noise and gamma readings with the two threshold sliders of the
// first generation, and for the second generation the orientation, the direction and the pulse sensor's
// contact. It also owns the delta-band toggle, whose state is stored and reaches the band and statistics panels.
// Singleton (`instance`, set on creation); main thread only.
class OtherInfoPanelScript final : public engine::Behaviour {
public:
    static constexpr int kChannels{4};
    static constexpr const char* kValidKey{"UI_Valid"};
    static constexpr const char* kInvalidKey{"UI_Invalid"};
    static constexpr const char* kAccelPattern{"#0.000"};
    static constexpr const char* kNoDirection{"-"};

    static OtherInfoPanelScript* instance() { return instance_.get(); }

    // Scene data.
    engine::WeakRef<engine::Text> mcuidText;
    std::array<engine::WeakRef<engine::Text>, 3> accelValue;
    engine::WeakRef<engine::GameObject> orientationParent;
    std::array<engine::WeakRef<engine::Text>, 3> orientationValue;
    engine::WeakRef<engine::GameObject> directionParent;
    engine::WeakRef<engine::Text> directionValue;
    engine::WeakRef<engine::Text> validSignalText;
    // The contact marks by screen position: 0 Left, 1 Center-Left, 2 Center-Right, 3 Right.
    std::array<engine::WeakRef<engine::Image>, kChannels> tmpChannelPositions;
    engine::WeakRef<engine::GameObject> ppgChannel;
    engine::WeakRef<engine::Image> ppgStatus;
    engine::WeakRef<engine::GameObject> thresholdParent;
    engine::WeakRef<engine::Slider> FSTSlider;
    engine::WeakRef<engine::Slider> GTSlider;
    engine::WeakRef<engine::Text> FSTText;
    engine::WeakRef<engine::Text> GTText;
    // By the manager's channel number.
    std::array<engine::WeakRef<engine::Text>, kChannels> fiftysixtyReadingText;
    std::array<engine::WeakRef<engine::Text>, kChannels> gammaReadingText;
    // Optional: the reading texts by screen position (0 Left ... 3 Right). When set, the two lists above are
    // filled from them by the channel display order while a headband is fully connected, as the contact marks
    // are, so that a screen can show the readings in the order of the electrodes.
    std::array<engine::WeakRef<engine::Text>, kChannels> tmpFiftySixtyPositions;
    std::array<engine::WeakRef<engine::Text>, kChannels> tmpGammaPositions;
    engine::WeakRef<engine::Toggle> deltaFrequencyToggle;
    // The shapes of the marks beside their colours (a filled check, a ring with a cross, an empty ring), so
    // that a contact never reads by colour alone; a mark keeps its picture while these are empty.
    engine::Sprite goodMarkSprite;
    engine::Sprite badMarkSprite;
    engine::Sprite idleMarkSprite;
    // Seconds between two writes of the numbers (0: every frame).
    double readingsRefreshSeconds{kReadingsRefreshSeconds};

    // The contact marks by the manager's channel number, filled from `tmpChannelPositions` while connected.
    std::array<engine::WeakRef<engine::Image>, kChannels> channelStatus;
    // The connected headband is of the second generation (its version text contains "2").
    bool isKV2{false};

    void SetFSTThreshhold();
    void SetGammaThreshhold();
    void SetFSTThreshholdText(float v);
    void SetGammaThreshholdText(float v);
    void UpdateOtherInfoPanel();
    void UpdateStrengthReadings();

    // v * 100 rounded to a whole number, halves to even, then "%".
    static std::string ThresholdText(float v);
    // trunc(v * 100), then "%"; a value that is not finite reads "-".
    static std::string ReadingText(float v);
    static void AppendReading(std::string& out, float v);
    // What a contact mark shows: "good", "bad", "connecting" or "idle", read from its colour.
    static const char* MarkName(const engine::Image& mark);
    // While the identity or the version has not come, they are read again this often (and whenever the
    // connection state changes).
    static constexpr double kIdentityRefreshSeconds{0.5};
    // The accelerometer, orientation, direction and strength numbers are written this often by default: a
    // person reads them no faster, and each change repaints its text.
    static constexpr double kReadingsRefreshSeconds{0.5};

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class MarkState { Unknown, Good, Bad, Connecting, Idle };

    void ShowMark(engine::Image* mark, MarkState& shown, MarkState state) const;
    void OnDeltaToggle(bool status);
    void OnFSTChanged(float value);
    void OnGTChanged(float value);
    static engine::Color Palette(UIReference::Colors color);
    static void SetText(const engine::WeakRef<engine::Text>& text, const std::string& value);
    static void SetShown(const engine::WeakRef<engine::GameObject>& object, bool shown);

    static engine::WeakRef<OtherInfoPanelScript> instance_;

    std::string scratch_;
    std::string version_;
    std::string identity_;
    std::string direction_;
    std::array<MarkState, kChannels> shownMarks_{};
    MarkState shownPpg_{MarkState::Unknown};
    double nextIdentityRead_{0.0};
    double nextReadings_{0.0};
    double nextStrengths_{0.0};
    int lastState_{-1};
    int validState_{-1};
    int validLanguage_{-2};
    bool channelsForKV2_{false};
    bool deltaBound_{false};
    bool slidersBound_{false};
};
