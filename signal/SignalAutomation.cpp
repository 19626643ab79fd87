/*
 * Connects the fitting check to the automation driver. DescribeCheck reads the check's state into
 * the driver's JSON answer and changes nothing in the check. Install hooks it in once per process,
 * then registers the find support and the headband.send command with the current driver on each
 * call. That command bypasses the check and goes straight to the manager.
 */
#include "signal/SignalAutomation.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/automation/AutomationDriver.h"
#include "engine/automation/CommandStep.h"
#include "engine/automation/ComponentFind.h"
#include "engine/automation/StandardCommands.h"
#include "engine/core/GameObject.h"
#include "manager/HBX_Manager.h"
#include "signal/SignalQualityCheck.h"

namespace {

const char* StageName(SignalQualityCheck::Stage stage) {
    switch (stage) {
        case SignalQualityCheck::Stage::Contact:
            return "contact";
        case SignalQualityCheck::Stage::Impedance:
            return "impedance";
        case SignalQualityCheck::Stage::None:
            break;
    }
    return "none";
}

void DescribeCheck(engine::GameObject& object, nlohmann::json& state) {
    const auto* check = object.GetComponent<SignalQualityCheck>();
    // An object without the check keeps its state answer as it was.
    if (check == nullptr) {
        return;
    }
    state["stage"] = StageName(check->ActiveStage());
    state["checkActive"] = check->IsSignalQualityCheckActive();
    state["goodTicks"] = check->GoodTickCount();
    state["ticks"] = check->TickCount();
    state["popupRepeats"] = check->PopupRepeatCount();
    state["popup"] = SignalQualityCheck::PopupName(check->ShownPopup());
    state["popupActive"] = check->IsPopupActive();
    state["sentCommand"] = check->sentCommand;
    state["acknowledgedCommand"] = check->acknowledgedCommand;
    nlohmann::json contact = nlohmann::json::array();
    nlohmann::json inRange = nlohmann::json::array();
    nlohmann::json ohms = nlohmann::json::array();
    for (int i{0}; i < SignalQualityCheck::kChannels; ++i) {
        const auto index{static_cast<std::size_t>(i)};
        // What the contact stage last painted, rather than a fresh reading of the manager.
        contact.push_back(check->ChannelShownGood(i) ? "good" : "bad");
        inRange.push_back(check->indicatorStatus[index]);
        const float value{check->impedance[index]};
        // JSON has no NaN or infinity, so null takes the place and keeps the array index equal to
        // the electrode index.
        ohms.push_back(std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(nullptr));
    }
    state["contact"] = std::move(contact);
    state["impedanceInRange"] = std::move(inRange);
    state["impedanceOhms"] = std::move(ohms);
}

}  // namespace

void SignalAutomation::Install() {
    // A function-local static runs its initialiser once, so repeated Install calls do not add the
    // state fields twice.
    static const bool described{[] {
        engine::StandardCommands::AddStateExtension(&DescribeCheck);
        engine::ComponentFind::RegisterType<SignalQualityCheck>("SignalQualityCheck");
        return true;
    }()};
    (void)described;
    // Kept outside the static, so a driver that appears after the first call still gets its
    // commands.
    if (engine::AutomationDriver* driver = engine::AutomationDriver::Current()) {
        engine::ComponentFind::Register(*driver);
        // Another part of the app sending the band a command while the check waits for its own answer: the answers
        // then cross, which the check must tell apart.
        driver->RegisterCommand("headband.send", [](const nlohmann::json& command) {
            const auto text = command.find("command");
            // The order matters: the iterator may be dereferenced only once it is known not to be
            // the end, and get throws on a value that is not a string.
            if (text == command.end() || !text->is_string() || text->get<std::string>().empty()) {
                return engine::CommandStep::Error("headband.send needs \"command\" (a headband command)");
            }
            HBX_Manager* manager{HBX_Manager::instance()};
            if (manager == nullptr) {
                return engine::CommandStep::Error("headband.send: no headband manager");
            }
            manager->sendCommand(text->get<std::string>());
            // Answers as soon as the command is handed over; the band's acknowledgement is not
            // awaited.
            return engine::CommandStep::Answer(nlohmann::json{{"sent", text->get<std::string>()}});
        });
    }
}
