/*
 * Plays whole connection stories on the devices screen: scanning, pairing, automatic reconnection,
 * timeouts, losing Bluetooth and forgetting a band. Tests that need earlier records start the app,
 * store the records and only then open the screen; the others open it in one step. Button presses
 * and adapter changes go in, frames let the simulated band and the menu react, and the results are
 * read from the manager's state, the cards, the saved list, the pop-ups and the log. Connection
 * state 4 goes with a connected band, and 0 with none.
 */
#include <gtest/gtest.h>

#include "connection/KelvaraMenu.h"
#include "connection/PanelSwitch.h"
#include "engine/gui/Input.h"
#include "tests/connection/DevicesScreenFixture.h"

namespace {

using devicestest::Band;
using devicestest::kFirstBand;
using devicestest::kSecondBand;
using devicestest::World;
using Status = DeviceButton::ConnectionStatus;

constexpr const char* kFirstAddress{"C4:64:E3:4B:01:01"};
constexpr const char* kSecondAddress{"C4:64:E3:5A:10:02"};

class KelvaraMenuTest : public devicestest::DevicesScreenTest {
protected:
    // The add-device page after its first scan pass (the searching panel lasts 3 s).
    void OpenAddPage() {
        menu->AddNewDevice();
        FramesFor(1.5);
    }
    // The match is on the whole object name, including the ending after the address. A null result
    // is a valid answer, which the scan test uses to show that a remembered band has no card here.
    DeviceButton* ScannedCardFor(const std::string& address) {
        for (DeviceButton* card : Scanned()) {
            if (card->gameObject().name() == "DeviceButton_" + address) {
                return card;
            }
        }
        return nullptr;
    }
};

TEST_F(KelvaraMenuTest, TheScanListsNewAndForgottenBandsButNotRememberedOnes) {
    StartApp(World({Band(kFirstAddress, 1), Band(kSecondAddress, 2), Band("C4:64:E3:00:00:03", 2)}));
    // The records must exist before the screen opens. The first band is remembered, the second was
    // forgotten but still has a record, and the third has none, which gives the scan one band of
    // each kind.
    Remember(kFirstBand, "REMEMBER", true, false);
    Remember(kSecondBand, "OLDSHORT", false, false);
    Screen();
    FramesFor(3.0);
    OpenAddPage();

    EXPECT_EQ(ScannedCardFor(kFirstBand), nullptr) << "a remembered band is on the saved list";
    DeviceButton* forgotten{ScannedCardFor(kSecondBand)};
    ASSERT_NE(forgotten, nullptr);
    // A forgotten band gets its old short ID back from its record; the new band below has none, so
    // its label ends after the space.
    EXPECT_EQ(forgotten->deviceName->text(), "Talvik Kelvara OLDSHORT");
    EXPECT_EQ(forgotten->GetShortID(), "OLDSHORT");
    DeviceButton* fresh{ScannedCardFor("C4:64:E3:00:00:03_TALVIK")};
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->deviceName->text(), "Talvik Kelvara ");
    // The lookup must find the record despite the space before the name. The second argument is
    // the fallback, returned below because a remembered record does not count.
    EXPECT_EQ(menu->HasShortID(std::string{" "} + kSecondBand, "x"), "OLDSHORT");
    EXPECT_EQ(menu->HasShortID(kFirstBand, "x"), "x") << "remembered records give no old short ID";
    EXPECT_EQ(Saved().size(), 1U);
}

TEST_F(KelvaraMenuTest, QrButtonsShowOnlyWithTwoOrMoreBandsInRange) {
    static const struct {
        const char* name;
        std::vector<sim::DeviceScenario> bands;
        bool qrShown;
    } cases[] = {
        {"none", {}, false},
        {"one", {Band(kSecondAddress, 2)}, false},
        {"two", {Band(kSecondAddress, 2), Band("C4:64:E3:00:00:03", 2)}, true},
    };
    // The number of cards follows the number of bands, while the QR button needs two: a single
    // band gives one card and no button.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartScreen(World(c.bands));
        OpenAddPage();
        EXPECT_EQ(Shown(add->scanQRButtons[0]), c.qrShown);
        EXPECT_EQ(Scanned().size(), c.bands.size());
    }
}

TEST_F(KelvaraMenuTest, PairingANewBandStoresItAndLeadsToTheSecondPage) {
    StartScreen(World({Band(kFirstAddress, 1)}));
    OpenAddPage();
    DeviceButton* card{ScannedCardFor(kFirstBand)};
    ASSERT_NE(card, nullptr);
    // The checks that follow run before the next frame, so the press itself has to set the
    // connecting state, show the feedback and hide the back button.
    card->button->Press();
    EXPECT_TRUE(menu->IsCurrentlyConnecting());
    EXPECT_TRUE(Shown(add->connectedFeedbackTexts));
    EXPECT_FALSE(Shown(add->backBtn)) << "no way back while connecting";
    EXPECT_EQ(add->connectedDeviceTexts[0]->text(), std::string{"TALVIK KELVARA "} + kFirstBand);

    FramesFor(6.0);
    EXPECT_EQ(manager->GetConnectionState(), 4);
    EXPECT_TRUE(menu->IsConnected());
    EXPECT_FALSE(menu->IsCurrentlyConnecting());
    const auto& list{savedList().GetConnectedKelvaraDevicesList()};
    ASSERT_EQ(list.savedDevices.size(), 1U);
    const KelvaraProperty& record{*list.savedDevices[0]};
    EXPECT_EQ(record.address, kFirstBand);
    // The short ID is compared with the one computed from the stored id, so the two fields of a
    // record have to agree.
    EXPECT_EQ(record.shortenedId, DeviceButton::ShortIdOf(record.id));
    EXPECT_TRUE(record.remembered);
    EXPECT_EQ(record.dateSaved, "03 | 14 | 2025");
    ASSERT_NE(list.recentlyConnectedDevice, nullptr);
    EXPECT_EQ(list.recentlyConnectedDevice->address, kFirstBand);
    // The second page; a first-generation band finishes there without the fitting check.
    EXPECT_TRUE(Shown(add->page2));
    EXPECT_FALSE(Shown(add->page1));
    EXPECT_FALSE(Shown(add->bgBlocker));
    ASSERT_EQ(Saved().size(), 1U);
    EXPECT_EQ(Saved()[0]->connectionStatus, Status::CONNECTED);
    EXPECT_TRUE(log().Has("HBX KelvaraMenu's ConnectionSuccessful() triggered"));
    // Has would also pass if the line were logged twice, so the count is checked separately.
    EXPECT_EQ(log().sink().Count("HBX KelvaraMenu's ConnectionSuccessful() triggered"), 1)
        << "the second success event restarts the task; its steps run once";
}

TEST_F(KelvaraMenuTest, TheSecondPageOffersTheFittingCheckOnlyToASecondGenerationBand) {
    static const struct {
        const char* name;
        const char* address;  // each case its own band: the saved list stays in the data folder
        int generation;
        bool doneShown;
    } cases[] = {{"first generation", kFirstAddress, 1, true}, {"second generation", kSecondAddress, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartScreen(World({Band(c.address, c.generation)}), true);
        OpenAddPage();
        ASSERT_EQ(Scanned().size(), 1U);
        Scanned()[0]->button->Press();
        FramesFor(6.0);
        ASSERT_TRUE(Shown(add->page2));
        // Exactly one of the two buttons may be active: done for generation 1, next for generation
        // 2.
        EXPECT_EQ(add->ac_doneButton->gameObject().activeSelf(), c.doneShown);
        EXPECT_EQ(add->ac_nextButton->gameObject().activeSelf(), !c.doneShown);
        if (!c.doneShown) {
            // The first case presses neither button, so the one contact check and the one done
            // click come from this press.
            add->ac_nextButton->Press();
            EXPECT_EQ(contactChecks, std::vector<bool>{true});
            EXPECT_EQ(doneClicks, 1) << "the fitting check also finishes the pairing";
        }
    }
}

TEST_F(KelvaraMenuTest, TheRecentlyConnectedBandReconnectsOnItsOwnOnce) {
    StartApp(World({Band(kFirstAddress, 1)}));
    // The last argument marks the band as the recently connected one. That is what starts the
    // connection here, as the test itself taps nothing.
    Remember(kFirstBand, "4B50382E", true, true);
    Screen();
    FramesFor(8.0);
    EXPECT_EQ(manager->GetConnectionState(), 4);
    ASSERT_EQ(Saved().size(), 1U);
    EXPECT_EQ(Saved()[0]->connectionStatus, Status::CONNECTED);
    EXPECT_NE(savedList().GetConnectedKelvaraDevicesList().savedDevices[0]->dateSaved, "03 | 13 | 2025")
        << "the saved card stores the new date at the tap";

    // After a loss the app does not reconnect until a connection made by hand succeeds.
    ASSERT_TRUE(headband->DropConnection(kFirstBand));
    FramesFor(1.0);
    EXPECT_FALSE(menu->autoConnectKV);
    FramesFor(1.0);
    EXPECT_TRUE(PopUpShows(KelvaraMenu::kDisconnectedKey));
    // Together with the two seconds above this makes eight seconds since the loss, as long as the
    // first automatic connection was given, so a state of 0 is not just a matter of too little
    // time.
    FramesFor(6.0);
    EXPECT_EQ(manager->GetConnectionState(), 0);
    EXPECT_EQ(Saved()[0]->connectionStatus, Status::NOTCONNECTED);
}

TEST_F(KelvaraMenuTest, AnAutomaticConnectionWithoutAnswerTimesOutAndIsNotRetried) {
    StartApp(World({Band(kFirstAddress, 1, 1000.0)}));
    Remember(kFirstBand, "4B50382E", true, true);
    Screen();
    // After three seconds the attempt is under way, with state 1 and the blocker up; the next 11 s
    // bring the total to 14 s, by which time it must have been given up.
    FramesFor(3.0);
    EXPECT_EQ(manager->GetConnectionState(), 1);
    EXPECT_TRUE(Shown(add->bgBlocker));
    FramesFor(11.0);
    EXPECT_TRUE(log().Has("AUTOCONNECT: TIME OUT"));
    EXPECT_FALSE(menu->autoConnectKV);
    EXPECT_FALSE(menu->IsCurrentlyConnecting());
    EXPECT_FALSE(Shown(add->bgBlocker));
    EXPECT_EQ(manager->GetConnectionState(), 0);
    // The first attempt may have left its own connect lines in the log, so they are cleared; a
    // line found afterwards could only come from a retry.
    log().sink().Clear();
    FramesFor(5.0);
    EXPECT_FALSE(log().HasFragment("HBX ConnectKV")) << "no retry";
}

TEST_F(KelvaraMenuTest, APluginThatNeverAnswersLeavesThePageUsable) {
    StartScreen(World({Band(kFirstAddress, 1, 1000.0)}));
    OpenAddPage();
    ASSERT_EQ(Scanned().size(), 1U);
    Scanned()[0]->button->Press();
    // The wait is taken from the menu's own limit, so the test still passes the timeout by one
    // second if that limit changes.
    FramesFor(menu->MAX_CONNECT_WAITTIME() + 1.0);
    EXPECT_TRUE(log().Has(engine::LogLevel::Error, "HBX The headband did not connect in time; giving up"));
    EXPECT_FALSE(menu->IsCurrentlyConnecting());
    EXPECT_EQ(manager->GetConnectionState(), 0);
    EXPECT_TRUE(Shown(add->longConnectionPanel));
    EXPECT_FALSE(Shown(add->bgBlocker));
    EXPECT_FALSE(Shown(add->connectedFeedbackTexts));

    // Closing the panel has to bring back the back button and start a new search. The waits after
    // it add up to four seconds, enough for the three-second search to end.
    menu->DismissInfoPanel(add->longConnectionPanel.get());
    FramesFor(1.0);
    EXPECT_FALSE(Shown(add->longConnectionPanel));
    ASSERT_TRUE(Shown(add->backBtn));
    FramesFor(3.0);
    EXPECT_EQ(add->searchStatus->CurSearchStatus(), KelvaraSearchStatus::SearchStatus::KelvaraDetected)
        << "the search ran again and ended";
    add->backBtn->Press();
    EXPECT_FALSE(add->IsPageShowing());
}

TEST_F(KelvaraMenuTest, BluetoothOffOnTheAddPageReturnsToTheDevicesPage) {
    StartScreen(World({Band(kFirstAddress, 1)}));
    OpenAddPage();
    ASSERT_TRUE(add->IsPageShowing());
    // Only the adapter is switched off. The menu has to notice this and show the pop-up, and the
    // return to the devices page is checked after OK is pressed.
    adapter->SetEnabled(false);
    FramesFor(1.0);
    ASSERT_TRUE(PopUpShows(KelvaraMenu::kDeviceCheckKey));
    PopUpPanel::instance()->okButton->Press();
    FramesFor(1.0);
    EXPECT_FALSE(add->IsPageShowing());
    EXPECT_FALSE(Shown(add->bgBlocker));
    EXPECT_TRUE(menu->devicesPage->IsPanelShowing());
}

TEST_F(KelvaraMenuTest, BluetoothOffWhileConnectedIsABrokenConnection) {
    StartApp(World({Band(kFirstAddress, 1)}));
    Remember(kFirstBand, "4B50382E", true, true);
    Screen();
    FramesFor(8.0);
    ASSERT_EQ(manager->GetConnectionState(), 4);
    // The band is not dropped by the test; losing the adapter alone must run the same
    // broken-connection path and show the same pop-up as a lost band.
    adapter->SetEnabled(false);
    FramesFor(2.0);
    EXPECT_TRUE(log().Has("HBX KelvaraMenu's ConnectionBroken() triggered"));
    EXPECT_FALSE(menu->IsConnected());
    EXPECT_TRUE(PopUpShows(KelvaraMenu::kDisconnectedKey));
}

TEST_F(KelvaraMenuTest, AddingAHeadbandChecksBluetoothAndItsVersion) {
    static const struct {
        const char* name;
        bool bluetoothOn;
        const char* phoneVersion;
        const char* popUpKey;  // nullptr: none
        bool pageOpensAtOnce;
    } cases[] = {
        {"bluetooth off", false, "5.0", KelvaraMenu::kDeviceCheckKey, false},
        {"bluetooth 4.2", true, "4.2", KelvaraMenu::kCompatibilityKey, false},
        {"bluetooth 5", true, "5.0", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        auto scenario{World({Band(kFirstAddress, 1)})};
        scenario.phoneBluetoothVersion = c.phoneVersion;
        // The adapter is set before the screen starts, so the menu meets this Bluetooth state from
        // its first frame.
        adapter->SetEnabled(c.bluetoothOn);
        StartScreen(scenario);
        menu->AddNewDevice();
        FramesFor(0.5);
        EXPECT_EQ(add->IsPageShowing(), c.pageOpensAtOnce);
        if (c.popUpKey != nullptr) {
            EXPECT_TRUE(PopUpShows(c.popUpKey));
            PopUpPanel::instance()->okButton->Press();
            FramesFor(0.5);
            // The explanation of an old phone leads on to the page; Bluetooth off stops there.
            EXPECT_EQ(add->IsPageShowing(), c.bluetoothOn);
        }
        // The next case restarts the app before it sets the adapter again, so switching it on here
        // keeps the restart from running with Bluetooth off.
        adapter->SetEnabled(true);
    }
}

TEST_F(KelvaraMenuTest, AGraphNeedsAConnectedBand) {
    StartScreen(World({}));
    engine::GameObject* dashboard{engine::GameObject::Create("Dashboard")};
    // The dashboard starts inactive, so it would be active at the end only if GoToGraph had opened
    // it without a connected band.
    dashboard->SetActive(false);
    menu->GoToGraph(dashboard);
    FramesFor(0.5);
    EXPECT_TRUE(PopUpShows(KelvaraMenu::kConnectToKelvaraKey));
    EXPECT_FALSE(dashboard->activeSelf());
}

TEST_F(KelvaraMenuTest, ForgettingTheConnectedBandDisconnectsItAndKeepsItsRecord) {
    StartApp(World({Band(kFirstAddress, 1), Band(kSecondAddress, 2)}));
    // Both bands are remembered but only the second one stored is the recent one, so the automatic
    // connection goes to it and the other can be forgotten without touching the connection.
    Remember(kSecondBand, "OTHER123", true, false);
    Remember(kFirstBand, "4B50382E", true, true);
    Screen();
    FramesFor(8.0);
    ASSERT_EQ(manager->GetConnectionState(), 4);
    DeviceButton* other{SavedCard(kSecondBand)};
    ASSERT_NE(other, nullptr);

    // Forgetting a band that is not the recent one leaves the recent one in place.
    other->ForgetKelvaraConnection();
    Frame();
    ASSERT_NE(savedList().GetConnectedKelvaraDevicesList().recentlyConnectedDevice, nullptr);
    EXPECT_EQ(savedList().GetConnectedKelvaraDevicesList().recentlyConnectedDevice->address, kFirstBand);
    EXPECT_EQ(manager->GetConnectionState(), 4);

    // Forgetting the connected band has to do more than remove its card: it ends the connection,
    // clears the recent device and turns automatic connection off.
    SavedCard(kFirstBand)->ForgetKelvaraConnection();
    FramesFor(2.0);
    EXPECT_FALSE(menu->autoConnectKV);
    EXPECT_EQ(manager->GetConnectionState(), 0);
    EXPECT_TRUE(Saved().empty());
    const auto& list{savedList().GetConnectedKelvaraDevicesList()};
    EXPECT_EQ(list.recentlyConnectedDevice, nullptr);
    ASSERT_EQ(list.savedDevices.size(), 2U) << "forgetting keeps the records";
    // Only the remembered flag is cleared. The records stay, and such a record is what lets a
    // later scan show the old short ID.
    EXPECT_FALSE(list.savedDevices[0]->remembered);
    EXPECT_FALSE(list.savedDevices[1]->remembered);
    // The band is still in range, so these five seconds would give an automatic connection time to
    // start if the recent device or the flag had survived.
    FramesFor(5.0);
    EXPECT_EQ(manager->GetConnectionState(), 0) << "no automatic reconnection";
}

}  // namespace
