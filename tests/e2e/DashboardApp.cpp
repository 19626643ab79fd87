/*
 * Takes a freshly started app from the start screen to a dashboard whose live feed is on, pairing
 * the band on the way. The address picks the route: kSecondGeneration goes through the fit check,
 * any other address is saved and opened from its card.
 */
#include "tests/e2e/DashboardApp.h"

namespace e2e {

using nlohmann::json;

namespace {

constexpr const char* kCheckFit{"Canvas/KelvaraAddDevice/addNewDevicePage/page2/ac_nextButton"};
constexpr const char* kCheck{"Canvas/SignalQualityCheck"};
constexpr const char* kNext{"Canvas/SignalQualityCheck/sensorContactCheckPanel/nextButton"};
constexpr const char* kCheckDone{"Canvas/SignalQualityCheck/signalQualityCheckPanel/doneButton"};

// Each button is awaited before its tap. The impedances are set after the next button, and the
// done button is then awaited for up to 20 virtual seconds.
void ThroughTheFitCheck(DevicesApp& app, const std::string& address) {
    app.PairFromAddPage(address);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kCheckFit); }, 3.0)) << "no check-fit button";
    app.Tap(kCheckFit);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kNext); }, 15.0)) << app.State(kCheck).dump();
    app.Tap(kNext);
    ASSERT_EQ(
        app.Call(json{
            {"cmd", "sim.impedance"}, {"address", address}, {"ohms", {120000.0, 120000.0, 120000.0, 120000.0}}})["ok"],
        true);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kCheckDone); }, 20.0)) << app.State(kCheck).dump();
    app.Tap(kCheckDone);
}

}  // namespace

void OpenDashboard(DevicesApp& app, const std::string& address) {
    app.OpenDevicesPage();
    if (address == kSecondGeneration) {
        // An ASSERT in a helper leaves only that helper, so this macro is needed to stop here as
        // well.
        ASSERT_NO_FATAL_FAILURE(ThroughTheFitCheck(app, address));
    } else {
        ASSERT_NO_FATAL_FAILURE(app.AddBand(address));
        app.Tap(app.SavedCard(address) + "/Details/openDashboardButton");
    }
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.State(kDashboard).value("liveFeedIsOn", false); }, 5.0))
        << app.State(kDashboard).dump();
}

}  // namespace e2e
