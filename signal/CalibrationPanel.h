#pragma once

// Starts and stops the headband's accelerometer calibration and, while it runs and EEG streams, shows the three
// calibration values. Shows its phone or its tablet panel. Main thread only.

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Button.h"
#include "engine/gui/Text.h"
#include "manager/HBX_Manager.h"

class CalibrationPanel final : public engine::Behaviour {
public:
    static constexpr const char* kCalStart{"COMMAND_CAL_START"};
    static constexpr const char* kCalStop{"COMMAND_CAL_STOP"};

    // Scene data.
    engine::WeakRef<engine::GameObject> mobilePanel;
    engine::WeakRef<engine::GameObject> tabletPanel;
    engine::WeakRef<engine::Text> valueX;
    engine::WeakRef<engine::Text> valueY;
    engine::WeakRef<engine::Text> valueZ;
    engine::WeakRef<engine::Button> startCalibrationButton;
    engine::WeakRef<engine::Button> stopCalibrationButton;
    // Whether the app runs on a phone; the scene builder gives the application's answer (a tablet without one).
    std::function<bool()> isMobilePhone;

    bool isAlive{false};
    bool isCalibrating{false};
    bool isAlreadyCalibrating{false};

    void ToggleCalibration(bool status);
    void SendCalStart();
    void SendCalStop();
    // Presses the start button when `status` is true, else the stop button.
    void SimulatePressStopCalibration(bool status);

protected:
    void Start() override;
    void Update() override;

private:
    engine::WeakRef<HBX_Manager> manager_;
};
