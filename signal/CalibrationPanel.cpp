/*
 * Update copies the manager's calibration values to three labels each frame, while
 * ToggleCalibration keeps two flags: one gates that display, the other remembers whether the start
 * command has gone out. Start must run first, since Update reads the manager and isAlive that it
 * sets.
 */
#include "signal/CalibrationPanel.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "manager/HBX_Manager.h"
#include "runtime/NumberFormat.h"

void CalibrationPanel::Start() {
    manager_ = HBX_Manager::instance();
    isAlive = static_cast<bool>(manager_);
    // An unset isMobilePhone gives false here, since calling an empty std::function would throw.
    const bool phone{isMobilePhone && isMobilePhone()};
    if (engine::GameObject* panel = mobilePanel.get()) {
        panel->SetActive(phone);
    }
    if (engine::GameObject* panel = tabletPanel.get()) {
        panel->SetActive(!phone);
    }
}

void CalibrationPanel::Update() {
    // isAlive is set once in Start, so the weak reference is checked again in case the manager has
    // gone since.
    const HBX_Manager* manager{manager_.get()};
    if (!isAlive || !isCalibrating || manager == nullptr || !manager->GetReceiveEEGState()) {
        return;
    }
    const std::vector<float> values{manager->GetCalibrationParameters()};
    // Too short a list leaves the last shown values in place.
    if (values.size() < 3) {
        return;
    }
    const engine::WeakRef<engine::Text>* texts[]{&valueX, &valueY, &valueZ};
    for (std::size_t i{0}; i < 3; ++i) {
        if (engine::Text* text = texts[i]->get()) {
            text->SetText(runtime::ToString(values[i], "#0.000"));
        }
    }
}

void CalibrationPanel::ToggleCalibration(bool status) {
    // Commands go out on a change only: the calls true, true, false send one start and one stop.
    if (status && !isAlreadyCalibrating) {
        SendCalStart();
        isAlreadyCalibrating = true;
        engine::Log::Error("START CALIBRATE!");
    } else if (!status && isAlreadyCalibrating) {
        SendCalStop();
        isAlreadyCalibrating = false;
        engine::Log::Error("STOP CALIBRATE!");
    }
    isCalibrating = status;
}

void CalibrationPanel::SendCalStart() {
    if (HBX_Manager* manager = HBX_Manager::instance()) {
        manager->sendCommand(kCalStart);
    }
}

void CalibrationPanel::SendCalStop() {
    if (HBX_Manager* manager = HBX_Manager::instance()) {
        manager->sendCommand(kCalStop);
    }
}

void CalibrationPanel::SimulatePressStopCalibration(bool status) {
    const engine::WeakRef<engine::Button>& button{status ? startCalibrationButton : stopCalibrationButton};
    if (engine::Button* b = button.get()) {
        // Runs the button's own listeners, as a real press would.
        b->onClick.Invoke();
    }
}
