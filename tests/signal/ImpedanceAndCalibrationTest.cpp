#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/gui/GuiFactory.h"
#include "signal/CalibrationPanel.h"
#include "signal/Impedance.h"
#include "tests/signal/SignalCheckFixture.h"

namespace {

using signaltest::kAC;
using signaltest::kDC;
using signaltest::OnPluginThread;

class ImpedanceTest : public signaltest::SignalCheckFixture {
protected:
    void SetUp() override {
        StartApp();
        impedance = engine::GameObject::Create("Impedance")->AddComponent<Impedance>();
        impedance->onToggleImpedanceEVent += [this](bool on) { events.push_back(on); };
        RunFrame();
        // Forgets the calls made during start-up, so that CountOf sees only what the test itself
        // causes.
        plugin->ClearCalls();
    }
    Impedance* impedance{nullptr};
    std::vector<bool> events;
};

// Ohms are divided by 1000 and rounded to one decimal: 12345 gives 12.3, 999 rounds up to 1.0, and
// -50 becomes -0.05 and then -0.1. At 1234567 the result is 1234.6, with no thousands separator.
TEST_F(ImpedanceTest, FormatsKilohmsWithOneDecimalAndNoSeparator) {
    static const struct {
        float ohms;
        const char* shown;
    } cases[] = {{0.0F, "0.0"}, {12345.0F, "12.3"}, {999.0F, "1.0"}, {1234567.0F, "1234.6"}, {-50.0F, "-0.1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ohms);
        EXPECT_EQ(Impedance::FormatOhms(c.ohms), c.shown);
    }
}

TEST_F(ImpedanceTest, SwitchingSendsTheLeadOffCommandOncePerChange) {
    EXPECT_EQ(impedance->GetChannelInfo(0), "-");
    impedance->ToggleImpedance(true);
    impedance->ToggleImpedance(true);
    EXPECT_EQ(plugin->CountOf(kAC), 1);
    EXPECT_EQ(events, std::vector<bool>{true});
    EXPECT_TRUE(log().Has(engine::LogLevel::Error, "Toggle Impedance: True"));

    // The reported 0 must show as "0.0" with its unit, since the dash stands for no reading.
    // Indexes outside the four channels, here 4 and -1, also give the dash, as does each channel
    // checked once the measurement is off.
    ReportImpedances({0, 12345, 1234567, 5500});
    RunFrame();
    EXPECT_EQ(impedance->GetChannelInfo(0), "0.0 k\u03A9");
    EXPECT_EQ(impedance->GetChannelInfo(1), "12.3 k\u03A9");
    EXPECT_EQ(impedance->GetChannelInfo(2), "1234.6 k\u03A9");
    EXPECT_EQ(impedance->GetChannelsInfo()[3], "5.5 k\u03A9");
    EXPECT_EQ(impedance->GetChannelInfo(4), "-");
    EXPECT_EQ(impedance->GetChannelInfo(-1), "-");

    impedance->ToggleImpedance(false);
    RunFrame();
    EXPECT_EQ(plugin->CountOf(kDC), 1);
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
    EXPECT_TRUE(log().Has(engine::LogLevel::Error, "Toggle Impedance: False"));
    EXPECT_EQ(impedance->GetChannelInfo(1), "-");
}

// The break is raised on the plugin's thread and handled in the following frames. It must end like
// a normal switch-off, with one DC command and one false event.
TEST_F(ImpedanceTest, ABrokenConnectionSwitchesTheMeasurementOff) {
    impedance->ToggleImpedance(true);
    OnPluginThread([this] { plugin->connection->connectionBroken(std::string{signaltest::kBand}, 0); });
    RunFrames(2);
    EXPECT_FALSE(impedance->isActive);
    EXPECT_EQ(plugin->CountOf(kDC), 1);
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
}

class CalibrationPanelTest : public signaltest::SignalCheckFixture {
protected:
    void Build(bool phone) {
        engine::GameObject* root{engine::GameObject::Create("CalibrationPanel")};
        panel = root->AddComponent<CalibrationPanel>();
        panel->mobilePanel = &engine::GuiFactory::CreateObject("mobilePanel", *root).gameObject();
        panel->tabletPanel = &engine::GuiFactory::CreateObject("tabletPanel", *root).gameObject();
        panel->valueX = &engine::GuiFactory::CreateText(*root, "valueX", "", 24);
        panel->valueY = &engine::GuiFactory::CreateText(*root, "valueY", "", 24);
        panel->valueZ = &engine::GuiFactory::CreateText(*root, "valueZ", "", 24);
        panel->startCalibrationButton = &MakeButton(*root, "start", true);
        panel->stopCalibrationButton = &MakeButton(*root, "stop", true);
        panel->startCalibrationButton->onClick.AddPersistentListener([this] { panel->ToggleCalibration(true); });
        panel->stopCalibrationButton->onClick.AddPersistentListener([this] { panel->ToggleCalibration(false); });
        // Replaced before the first frame runs, so that the panel picks its phone or tablet layout
        // from the test's value and not from the real device.
        panel->isMobilePhone = [phone] { return phone; };
        RunFrame();
        plugin->ClearCalls();
    }
    CalibrationPanel* panel{nullptr};
};

TEST_F(CalibrationPanelTest, ShowsThePanelOfTheDevice) {
    StartApp();
    Build(true);
    EXPECT_TRUE(panel->isAlive);
    EXPECT_TRUE(panel->mobilePanel->activeSelf());
    EXPECT_FALSE(panel->tabletPanel->activeSelf());
}

TEST_F(CalibrationPanelTest, StartsAndStopsOnceAndShowsTheValuesWhileStreaming) {
    StartApp();
    Build(false);
    EXPECT_TRUE(panel->tabletPanel->activeSelf());
    panel->ToggleCalibration(false);  // never started: nothing to stop
    EXPECT_EQ(plugin->CountOf("grabInputCommand(COMMAND_CAL_STOP)"), 0);
    EXPECT_FALSE(log().Has(engine::LogLevel::Error, "STOP CALIBRATE!"));

    // Passing true through both entry points must still send a single start command.
    panel->SimulatePressStopCalibration(true);
    panel->ToggleCalibration(true);
    EXPECT_EQ(plugin->CountOf("grabInputCommand(COMMAND_CAL_START)"), 1);
    EXPECT_TRUE(log().Has(engine::LogLevel::Error, "START CALIBRATE!"));
    EXPECT_TRUE(panel->isCalibrating);

    OnPluginThread([this] { plugin->eeg->EEG_GetCalibrationParameters(signaltest::Floats({0.92F, 1.07F, 0.95F})); });
    RunFrame();
    EXPECT_EQ(panel->valueX->text(), "");  // EEG is not streaming
    // Nothing is reported again here: the values that arrived before streaming have been kept and
    // appear now, with three decimals, so 0.92 reads "0.920".
    manager->SetReceiveEEG(true);
    RunFrame();
    EXPECT_EQ(panel->valueX->text(), "0.920");
    EXPECT_EQ(panel->valueY->text(), "1.070");
    EXPECT_EQ(panel->valueZ->text(), "0.950");
    manager->SetReceiveEEG(false);
    // Differs from the earlier values on purpose: had the panel taken this report, valueX would no
    // longer read "0.920".
    OnPluginThread([this] { plugin->eeg->EEG_GetCalibrationParameters(signaltest::Floats({1.0F, 1.0F, 1.0F})); });
    RunFrame();
    EXPECT_EQ(panel->valueX->text(), "0.920");  // frozen once streaming stops

    // The second press finds calibration already stopped, so the count of stop commands stays at
    // one.
    panel->SimulatePressStopCalibration(false);
    panel->SimulatePressStopCalibration(false);
    EXPECT_EQ(plugin->CountOf("grabInputCommand(COMMAND_CAL_STOP)"), 1);
    EXPECT_TRUE(log().Has(engine::LogLevel::Error, "STOP CALIBRATE!"));
    EXPECT_FALSE(panel->isCalibrating);
}

}  // namespace
