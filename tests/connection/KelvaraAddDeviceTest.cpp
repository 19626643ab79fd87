/*
 * Plays the add-device page and the contact marks against simulated bands, moving time on with
 * frames and reading back which panels are shown. Each test starts the screen with a world of
 * bands and acts through the menu, the page or the manager. It mostly runs frames before it looks,
 * because the search status comes from a timer and from scan results. The menu, page, manager and
 * simulated headband are shared through the fixture base, and the helpers here reach the search
 * status through that page.
 */
#include <gtest/gtest.h>

#include "connection/KelvaraAddDevice.h"
#include "connection/KelvaraSignals.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/Input.h"
#include "engine/gui/InputQueue.h"
#include "tests/connection/DevicesScreenFixture.h"

namespace {

using devicestest::Band;
using devicestest::World;
using SearchStatus = KelvaraSearchStatus::SearchStatus;

constexpr const char* kFirstAddress{"C4:64:E3:4B:01:01"};
// The address does not decide the generation: the report test gives this same one first to a band
// of generation 1, then to one of generation 2.
constexpr const char* kSecondAddress{"C4:64:E3:5A:10:02"};

class KelvaraAddDeviceTest : public devicestest::DevicesScreenTest {
protected:
    KelvaraSearchStatus& status() { return *add->searchStatus; }
    // The enum value serves as the index into panels, so the panels must stand in the order of
    // SearchStatus.
    bool PanelShown(SearchStatus s) { return Shown(status().panels[static_cast<std::size_t>(s)]); }
};

TEST_F(KelvaraAddDeviceTest, AnEmptyScanSearchesThreeSecondsBehindTheBlockerThenACardSwitchesToDetected) {
    StartScreen(World({Band(kFirstAddress, 1)}));
    // The band stays in the world but out of range, so it can come back later under the same
    // address.
    ASSERT_TRUE(headband->SetInRange(kFirstAddress, false));
    FramesFor(7.0);  // the manager forgets what it has not heard for a refresh interval
    menu->AddNewDevice();
    Frame();
    EXPECT_EQ(status().CurSearchStatus(), SearchStatus::Searching);
    EXPECT_TRUE(PanelShown(SearchStatus::Searching));
    EXPECT_TRUE(Shown(add->bgBlocker));
    EXPECT_TRUE(Shown(add->otherBgBlocker)) << "the devices page is blocked while the add page shows";
    // The two waits bracket the three seconds: one frame and 2.8 s fall short of them, and 0.4 s
    // more makes about 3.2 s.
    FramesFor(2.8);
    EXPECT_EQ(status().CurSearchStatus(), SearchStatus::Searching);
    FramesFor(0.4);
    EXPECT_EQ(status().CurSearchStatus(), SearchStatus::NoKelvaraDetected);
    EXPECT_TRUE(PanelShown(SearchStatus::NoKelvaraDetected));
    EXPECT_FALSE(PanelShown(SearchStatus::Searching));
    EXPECT_FALSE(Shown(add->bgBlocker));

    // Cards are listed only while searching: a band that comes later needs a new search, and a card then
    // switches the status at once.
    ASSERT_TRUE(headband->SetInRange(kFirstAddress, true));
    FramesFor(2.0);
    EXPECT_TRUE(Scanned().empty());
    menu->RestartRefreshingOfDeviceList();
    // The card is listed after 1.1 s, but the status waits for the timer; the 2.0 s below bring
    // the total to about 3.1 s, just past its end.
    FramesFor(1.1);
    ASSERT_EQ(Scanned().size(), 1U);
    Frame();
    EXPECT_EQ(status().CurSearchStatus(), SearchStatus::Searching) << "the timer still runs";
    FramesFor(2.0);
    EXPECT_EQ(status().CurSearchStatus(), SearchStatus::KelvaraDetected);
    EXPECT_EQ(add->foundDevicesCanvasGroup->alpha, 1.0F);
    EXPECT_EQ(add->foundDevicesText->text(), TextHandler::instance()->GetLocalizedText("UI_KelvaraScanStatus1"));
}

TEST_F(KelvaraAddDeviceTest, TheReportMentionsTheQrCodeWhenASecondGenerationBandIsAmongTheFound) {
    static const struct {
        const char* name;
        int generation;
        bool qrSentence;
    } cases[] = {{"first generation", 1, false}, {"second generation", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use one address, so the app is restarted to give the second case a world of
        // its own.
        Restart();
        StartScreen(World({Band(kSecondAddress, c.generation)}));
        menu->AddNewDevice();
        FramesFor(3.5);
        ASSERT_EQ(status().CurSearchStatus(), SearchStatus::KelvaraDetected);
        const TextHandler& texts{*TextHandler::instance()};
        const std::string first{texts.GetLocalizedText("UI_KelvaraScanStatus1")};
        // The expected text is built from the localized strings, so rewording them does not break
        // the test; only their order and the single space between them are fixed.
        EXPECT_EQ(add->foundDevicesText->text(),
                  c.qrSentence ? first + " " + texts.GetLocalizedText("UI_KelvaraScanStatus2") : first);
    }
}

TEST_F(KelvaraAddDeviceTest, TheBackKeyPressesBackOnlyWhenTheBlockerIsDown) {
    StartScreen(World({}));
    int backs{0};
    add->backBtn->onClick.AddListener([&backs] { ++backs; });
    menu->AddNewDevice();
    Frame();
    ASSERT_TRUE(Shown(add->bgBlocker));
    engine::InputQueue& keys{engine::GuiSystem::Current().inputQueue()};
    // Down and up go into separate frames, and the release matters because the key is pressed
    // twice: without it the second press would find the key still held.
    const auto pressEscape = [&] {
        keys.Push(engine::InputEvent::KeyDown(engine::KeyCode::Escape));
        Frame();
        keys.Push(engine::InputEvent::KeyUp(engine::KeyCode::Escape));
        Frame();
    };
    pressEscape();
    EXPECT_EQ(backs, 0);
    // With no bands in the world the search ends by its timer alone, and 3.5 s is past it, so the
    // blocker is down for the second press.
    FramesFor(3.5);
    ASSERT_FALSE(Shown(add->bgBlocker));
    pressEscape();
    EXPECT_EQ(backs, 1);
}

TEST_F(KelvaraAddDeviceTest, PageSwitches) {
    StartScreen(World({}));
    add->GoToAddDevicePanel();
    EXPECT_TRUE(add->IsPageShowing());
    EXPECT_TRUE(Shown(add->page1));
    EXPECT_FALSE(add->page2->activeSelf());
    EXPECT_FALSE(add->page1NextButton->gameObject().activeSelf());

    // The texts and the scanned list trade places. Switched on, the texts become sibling 0;
    // switched off, they go last, so among five siblings they would move from index 0 to 4.
    add->ToggleFeedbackText(true);
    EXPECT_TRUE(Shown(add->connectedFeedbackTexts));
    EXPECT_EQ(add->connectedFeedbackTexts->GetSiblingIndex(), 0);
    EXPECT_FALSE(Shown(add->scannedDeviceListParent));
    EXPECT_EQ(add->foundDevicesCanvasGroup->alpha, 0.0F);
    add->ToggleFeedbackText(false);
    EXPECT_EQ(add->connectedFeedbackTexts->GetSiblingIndex(), add->connectedFeedbackTexts->parent()->childCount() - 1);
    EXPECT_TRUE(Shown(add->scannedDeviceListParent));

    engine::Image* picture{&engine::GuiFactory::CreateImage(*add->page2, "Picture")};
    add->kvImages.emplace_back(picture);
    add->kv1 = "pictures/kv1.svg";
    add->kv2 = "pictures/kv2.svg";
    // The second picture is asked for first, so the later call has to replace a path that was
    // already set.
    add->UpdateKelvaraImage("Kelvara2");
    EXPECT_EQ(picture->sprite.path(), "pictures/kv2.svg");
    add->UpdateKelvaraImage("Kelvara1");
    EXPECT_EQ(picture->sprite.path(), "pictures/kv1.svg");

    add->TogglePopupPanels(true);
    FramesFor(0.5);
    EXPECT_TRUE(Shown(add->longConnectionPanel));
    EXPECT_TRUE(Shown(add->kelvaraTurnedOffPanel));
    EXPECT_FALSE(Shown(add->alreadyConnectedPanel)) << "not one of the four";
    add->TogglePopupPanels(false);
    FramesFor(0.5);
    EXPECT_FALSE(Shown(add->longConnectionPanel));
}

TEST_F(KelvaraAddDeviceTest, SignalMarksFollowContactWhileConnectedAndAreGrayOtherwise) {
    StartScreen(World({Band(kSecondAddress, 2)}));
    engine::GameObject* holder{engine::GameObject::Create("Signals")};
    // The holder stays inactive until its marks and sprites are filled in, so the component is
    // complete when it is switched on; isUpdating is expected to follow the active state both
    // ways.
    holder->SetActive(false);
    auto* signals = holder->AddComponent<KelvaraSignals>();
    std::array<engine::Image*, 4> marks{};
    for (std::size_t i{0}; i < marks.size(); ++i) {
        marks[i] = holder->AddComponent<engine::Image>();
        signals->kvSignals[i] = marks[i];
    }
    signals->goodSprite = "pictures/good.svg";
    signals->badSprite = "pictures/bad.svg";
    holder->SetActive(true);
    EXPECT_TRUE(signals->isUpdating);
    Frame();
    for (int i{0}; i < 4; ++i) {
        EXPECT_EQ(signals->ChannelMark(i), KelvaraSignals::Mark::Idle);
    }
    ASSERT_TRUE(manager->ConnectKV(std::string{kSecondAddress} + "_TALVIK"));
    FramesFor(4.0);
    ASSERT_EQ(manager->GetConnectionState(), 4);
    manager->SetReceiveEEG(true);
    // Channel 1 alone has no contact, so it must turn Bad while channel 0 is Good, which shows
    // that each mark follows its own channel.
    ASSERT_TRUE(headband->SetContact(kSecondAddress, {true, false, true, true}));
    FramesFor(4.0);
    EXPECT_EQ(signals->ChannelMark(0), KelvaraSignals::Mark::Good);
    EXPECT_EQ(signals->ChannelMark(1), KelvaraSignals::Mark::Bad);
    EXPECT_EQ(marks[1]->color, UIReference::instance()->GetColor(UIReference::Colors::Red));
    EXPECT_EQ(marks[1]->sprite.path(), "pictures/bad.svg");
    EXPECT_EQ(marks[0]->sprite.path(), "pictures/good.svg");
    holder->SetActive(false);
    EXPECT_FALSE(signals->isUpdating);
}

}  // namespace
