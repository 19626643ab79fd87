#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sim/RegisterVirtualHeadband.h"
#include "sim/VirtualHeadband.h"
#include "tests/signal/SignalCheckFixture.h"
#include "tests/support/SourceTree.h"

namespace {

using Popup = SignalQualityCheck::Popup;
using Stage = SignalQualityCheck::Stage;

constexpr const char* kAddress{"C4:64:E3:5A:10:02"};
constexpr const char* kIdentifier{"C4:64:E3:5A:10:02_TALVIK"};

// The whole check against the virtual headband on the virtual clock: the band's own "START", its lead-off modes
// and acknowledgements, its contact, posture and impedances as a scenario changes them.
class FitCheckWithVirtualHeadbandTest : public signaltest::SignalCheckFixture {
protected:
    void TearDown() override {
        signaltest::SignalCheckFixture::TearDown();
        headband.reset();
    }
    void Frame() override {
        RunFrame();
        headband->Pump(clock().Now());
    }
    void FramesFor(double seconds) {
        const double end{clock().Now() + seconds};
        while (clock().Now() < end) {
            Frame();
        }
    }
    // A second-generation band in range, connected, with the check built before it connects.
    void Connect() {
        sim::VirtualHeadband::Options options;
        options.mode = sim::PluginThread::Mode::Pumped;
        options.adapter = adapter;
        options.assetsFolder = testsupport::AssetsDir();
        headband = sim::VirtualHeadband::Create(options);
        sim::DeviceScenario band;
        band.address = kAddress;
        band.tag = "TALVIK";
        band.generation = 2;
        band.name = "Kelvara2";
        band.version = "KV2.0";
        band.connectLatencySeconds = 0.5;
        sim::Scenario scenario;
        scenario.name = "fit";
        scenario.phoneBluetoothVersion = "5.0";
        scenario.devices = {band};
        headband->SetScenario(scenario);
        sim::RegisterVirtualHeadband(*bridge, headband);

        engine::GameObject* systems{engine::GameObject::Create("PersistentSystemsParent")};
        AddTextHandler(*systems);
        UIBuild::AddUIReference(systems);
        {
            const engine::BuildScope build;
            engine::Canvas& dialogCanvas{engine::GuiFactory::CreateCanvas("DialogCanvas")};
            UIBuild::BuildPopUpPanel(dialogCanvas.gameObject());
        }
        CreateSystems();
        Build();
        FramesFor(2.0);
        ASSERT_TRUE(manager->ConnectKV(kIdentifier));
        for (int i{0}; i < 45 * 5 && manager->GetConnectionState() != 4; ++i) {
            Frame();
        }
        ASSERT_EQ(manager->GetConnectionState(), 4);
    }
    std::shared_ptr<sim::VirtualHeadband> headband;
};

TEST_F(FitCheckWithVirtualHeadbandTest, BothStagesAgainstTheBand) {
    Connect();
    headband->SetContact(kAddress, {true, true, false, true});
    FramesFor(1.0);
    ASSERT_EQ(manager->GetLastAcknowledgedCommand(), "START");

    // The contact stage switches the band to DC lead-off once it has said "START".
    check->ToggleSensorContactCheckPanel(true);
    FramesFor(1.0);
    EXPECT_EQ(manager->GetLastAcknowledgedCommand(), "COMMAND_DC_LEADOFF_ACK");
    ASSERT_EQ(check->ActiveStage(), Stage::Contact);
    FramesFor(1.5);
    EXPECT_FALSE(check->ChannelShownGood(2));
    EXPECT_TRUE(check->ChannelShownGood(1));
    EXPECT_EQ(check->heartRateValue->text() == "-", false);

    // Poor contact on one electrode, then good: next after exactly five good counted seconds.
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(check->GoodTickCount(), 0);
    headband->SetContact(kAddress, {true, true, true, true});
    while (check->GoodTickCount() == 0 && NextTick()) {
    }
    ASSERT_EQ(check->GoodTickCount(), 1);
    for (int good{2}; good <= 5; ++good) {
        EXPECT_FALSE(Shown(check->nextButton)) << good;
        ASSERT_TRUE(NextTick());
    }
    EXPECT_TRUE(Shown(check->nextButton));

    // Upside down the marks turn red although every electrode has contact.
    headband->SetUpsideDown(kAddress, true);
    FramesFor(1.5);
    for (int i{0}; i < 4; ++i) {
        EXPECT_FALSE(check->ChannelShownGood(i)) << i;
    }
    headband->SetUpsideDown(kAddress, false);
    FramesFor(1.5);

    // The impedance stage in AC lead-off with the band's own readings; done after five good seconds.
    // The band's readings wander by a few percent, so the values here keep clear of the limits.
    headband->SetImpedance(kAddress, {6000.0, 500.0, 5500.0, 7000.0});
    check->nextButton->onClick.Invoke();
    FramesFor(1.5);
    EXPECT_EQ(manager->GetLastAcknowledgedCommand(), "COMMAND_AC_LEADOFF_ACK");
    EXPECT_FALSE(manager->isDCLeadOff);
    ASSERT_EQ(check->ActiveStage(), Stage::Impedance);
    EXPECT_TRUE(check->IsSignalQualityCheckActive());
    FramesFor(1.5);
    EXPECT_FALSE(check->indicatorStatus[1]);
    EXPECT_TRUE(Shown(check->middleIndicator));
    headband->SetImpedance(kAddress, {6000.0, 5000.0, 5500.0, 700000.0});
    while (check->GoodTickCount() == 0 && NextTick()) {
    }
    for (int good{2}; good <= 5; ++good) {
        ASSERT_TRUE(NextTick());
    }
    EXPECT_TRUE(Shown(check->doneButton));
    EXPECT_EQ(check->ohmsValues[1]->text(), "5");

    // Done switches the band back to DC lead-off and stops the stream before it is raised.
    check->doneButton->onClick.Invoke();
    FramesFor(1.5);
    EXPECT_EQ(manager->GetLastAcknowledgedCommand(), "COMMAND_DC_LEADOFF_ACK");
    EXPECT_TRUE(manager->isDCLeadOff);
    EXPECT_FALSE(manager->GetReceiveEEGState());
    EXPECT_EQ(doneEvents, 1);
    EXPECT_EQ(check->ActiveStage(), Stage::None);
    EXPECT_FALSE(check->IsSignalQualityCheckActive());
}

TEST_F(FitCheckWithVirtualHeadbandTest, ABandThatGoesAwayClosesTheCheck) {
    Connect();
    check->ToggleSensorContactCheckPanel(true);
    FramesFor(2.0);
    ASSERT_EQ(check->ActiveStage(), Stage::Contact);
    check->nextButton->gameObject().SetActive(true);
    check->nextButton->onClick.Invoke();
    FramesFor(2.0);
    ASSERT_EQ(check->ActiveStage(), Stage::Impedance);
    check->pleaseWaitPopup->SetActive(true);
    headband->DropConnection(kAddress);
    FramesFor(1.0);
    EXPECT_EQ(check->ActiveStage(), Stage::None);
    EXPECT_EQ(check->ShownPopup(), Popup::None);
}

}  // namespace
