#pragma once

#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Image.h"
#include "engine/gui/Slider.h"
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
    engine::WeakRef<engine::Toggle> deltaFrequencyToggle;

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

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnDeltaToggle(bool status);
    void OnFSTChanged(float value);
    void OnGTChanged(float value);
    static engine::Color Palette(UIReference::Colors color);
    static void SetText(engine::WeakRef<engine::Text>& text, const std::string& value);
    static void SetShown(engine::WeakRef<engine::GameObject>& object, bool shown);

    static engine::WeakRef<OtherInfoPanelScript> instance_;

    std::string scratch_;
    bool validShown_{false};
    int validState_{-1};
    bool deltaBound_{false};
    bool slidersBound_{false};
};
