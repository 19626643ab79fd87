/*
 * Turns the live components of a devices screen into JSON fields for the automation driver.
 * Install hands DescribeDevices to the standard commands as a state extension. Given an object and
 * the answer being built, that function probes the object for one component type after another and
 * adds fields for those it finds. It only reads the components, so a state query leaves the screen
 * as it was.
 */
#include "connection/DevicesAutomation.h"

#include <nlohmann/json.hpp>

#include "connection/DeviceButton.h"
#include "connection/DevicesPage.h"
#include "connection/KelvaraAddDevice.h"
#include "connection/KelvaraMenu.h"
#include "connection/KelvaraSearchStatus.h"
#include "connection/KelvaraSignals.h"
#include "connection/Permissions.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/ComponentFind.h"
#include "engine/automation/LayoutCheck.h"
#include "engine/automation/StandardCommands.h"

namespace {

// Idle leaves the switch instead of returning, so it shares the final return with a value outside
// the enumeration.
const char* MarkName(KelvaraSignals::Mark mark) {
    switch (mark) {
        case KelvaraSignals::Mark::Good:
            return "good";
        case KelvaraSignals::Mark::Bad:
            return "bad";
        case KelvaraSignals::Mark::Idle:
            break;
    }
    return "idle";
}

void DescribeDevices(engine::GameObject& object, nlohmann::json& state) {
    if (const auto* card = object.GetComponent<DeviceButton>()) {
        state["address"] = card->GetAddress();
        state["shortId"] = card->GetShortID();
        state["status"] = DeviceButton::StatusName(card->connectionStatus);
        state["recentlyConnected"] = card->IsRecentlyConnected();
        state["detected"] = card->GetDetectionStatus();
        state["saving"] = card->IsSavingConnection();
        state["expanded"] = card->uiExpanded;
    }
    // This block writes the same "status" key as the card block above, so on an object carrying
    // both components the search status would replace the card's. The page blocks share
    // "pageShown" in the same way.
    if (const auto* search = object.GetComponent<KelvaraSearchStatus>()) {
        state["status"] = KelvaraSearchStatus::StatusName(search->CurSearchStatus());
    }
    if (const auto* page = object.GetComponent<KelvaraAddDevice>()) {
        state["pageShown"] = page->IsPageShowing();
        state["blocked"] = page->IsBlockerShowing();
    }
    if (const auto* devices = object.GetComponent<DevicesPage>()) {
        state["pageShown"] = devices->IsPanelShowing();
    }
    if (const auto* menu = object.GetComponent<KelvaraMenu>()) {
        state["connecting"] = menu->IsCurrentlyConnecting();
        state["connected"] = menu->IsConnected();
        state["autoConnect"] = menu->autoConnectKV;
        state["savedCards"] = menu->SavedCards().size();
        state["scannedCards"] = menu->ScannedCards().size();
    }
    if (const auto* signals = object.GetComponent<KelvaraSignals>()) {
        nlohmann::json marks = nlohmann::json::array();
        // The position in the array is the channel index, 0 to 3. With channel 0 good, channel 2
        // bad and the others idle, "channels" reads good, idle, bad, idle.
        for (int i{0}; i < 4; ++i) {
            marks.push_back(MarkName(signals->ChannelMark(i)));
        }
        state["channels"] = std::move(marks);
        state["pulse"] = MarkName(signals->PulseMark());
    }
}

}  // namespace

void DevicesAutomation::Install() {
    // The initialiser of a function-local static runs on the first call only, so building the
    // screen again does not add the extension twice.
    static const bool described{[] {
        engine::StandardCommands::AddStateExtension(&DescribeDevices);
        engine::ComponentFind::RegisterType<DeviceButton>("DeviceButton");
        engine::ComponentFind::RegisterType<KelvaraSearchStatus>("KelvaraSearchStatus");
        engine::ComponentFind::RegisterType<KelvaraAddDevice>("KelvaraAddDevice");
        engine::ComponentFind::RegisterType<KelvaraMenu>("KelvaraMenu");
        engine::ComponentFind::RegisterType<DevicesPage>("DevicesPage");
        engine::ComponentFind::RegisterType<KelvaraSignals>("KelvaraSignals");
        engine::ComponentFind::RegisterType<Permissions>("Permissions");
        return true;
    }()};
    (void)described;
    // Kept outside the static because the current driver can differ from one call to the next.
    // Without a driver this step is skipped, and a later Install can still register the commands.
    if (engine::AutomationDriver* driver = engine::AutomationDriver::Current()) {
        engine::ComponentFind::Register(*driver);
        engine::LayoutCheck::Register(*driver);
    }
}
