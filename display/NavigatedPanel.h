#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Toggle.h"

// A sub-page of the dashboard shown through a tab toggle: the focused page is drawn above its siblings at full
// scale, the others are scaled to nothing. Leaving the EEG page switches the impedance display off, leaving the
// calibration page stops a running calibration. Lives on the page's object; main thread only.
class NavigatedPanel final : public engine::Behaviour {
public:
    static constexpr const char* kEEGPanelTag{"EEGPanel"};
    static constexpr const char* kCalibrationPanelTag{"CalibrationPanel"};

    // Scene data: the tab whose value change focuses this page.
    engine::WeakRef<engine::Toggle> toggle;
    // A calibration page's stop of a running calibration (the scene binds it to the page's calibration panel).
    std::function<void()> stopCalibration;

    void FocusPanel(bool focus);
    bool IsFocused() const { return focused_; }

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnToggle(bool isOn) { FocusPanel(isOn); }

    engine::WeakRef<engine::Toggle> bound_;
    bool initialised_{false};
    bool focused_{false};
};
