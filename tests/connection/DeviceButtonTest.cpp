/*
 * Follows a device card through its life: the short ID, the look of each connection status, the
 * height animation, tapping to connect, relabelling and forgetting, along with a few small labels
 * that depend on the connection. Some tests use a loose card and set its status by hand; others
 * run the devices screen against a virtual headband. For those the order is StartApp(),
 * Remember(), Screen(), and then frames that let the scan find the band.
 */
#include <gtest/gtest.h>

#include "connection/ConnectedKelvara.h"
#include "connection/DeviceButton.h"
#include "connection/EnableOnlyOnKelvaraConnected.h"
#include "connection/bluetoothButton.h"
#include "engine/core/Time.h"
#include "engine/gui/CanvasGroup.h"
#include "runtime/DateTime.h"
#include "tests/connection/DevicesScreenFixture.h"

namespace {

using devicestest::Band;
using devicestest::kFirstBand;
using devicestest::World;
using Status = DeviceButton::ConnectionStatus;

// The same address as in kFirstBand but without the tag, which Band() adds as a field of its own.
// Cards, records and ConnectKV() use the tagged form.
constexpr const char* kFirstAddress{"C4:64:E3:4B:01:01"};

// An ID with a colon loses the tag wherever it occurs; one without is cut to its last eight
// characters, so the twelve of 00124B50382E become 4B50382E.
TEST(DeviceButtonShortId, ColonIdsLoseTheirTagOthersKeepTheirLastEightCharacters) {
    static const struct {
        const char* name;
        const char* mcuid;
        const char* shortId;
    } cases[] = {
        {"address-like", "C4:64:E3:5A:10:02_TALVIK", "C4:64:E3:5A:10:02"},
        {"tag twice", "AA:BB_TALVIK_TALVIK", "AA:BB"},
        {"plain long", "00124B50382E", "4B50382E"},
        {"exactly eight", "4B50382E", "4B50382E"},
        {"shorter than eight is whole", "B5038", "B5038"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeviceButton::ShortIdOf(c.mcuid), c.shortId);
    }
}

class DeviceButtonTest : public devicestest::DevicesScreenTest {
protected:
    // A card outside the devices screen, so the test alone decides its status. StartApp() has to
    // come first, as the card takes its colours and texts from the systems made there.
    DeviceButton& LooseCard() {
        engine::GameObject* list{engine::GameObject::Create("List")};
        DeviceButton* card{MakeCard(*list)};
        return *card;
    }
    float CardHeight(DeviceButton& card) { return card.GetComponent<engine::RectTransform>()->sizeDelta.y; }
};

TEST_F(DeviceButtonTest, EachStatusShowsItsDotsWordTintAndDetection) {
    StartApp(World({}));
    DeviceButton& card{LooseCard()};
    const auto palette = [](UIReference::Colors c) { return UIReference::instance()->GetColor(c); };
    // INACTIVE and NOTCONNECTED share a word and differ in tint and detection: the scan has seen
    // the second but not the first. The close button is hidden only while connecting.
    static const struct {
        Status status;
        bool severalDots;
        bool closeShown;
        const char* word;
        UIReference::Colors tint;
        bool detected;
    } cases[] = {
        {Status::INACTIVE, false, true, "Not connected", UIReference::Colors::Gray, false},
        {Status::NOTCONNECTED, false, true, "Not connected", UIReference::Colors::Orange, true},
        {Status::CONNECTING, true, false, "Connecting", UIReference::Colors::Yellow, true},
        {Status::CONNECTED, false, true, "Connected", UIReference::Colors::Green, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DeviceButton::StatusName(c.status));
        card.SetConnectionStatus(c.status);
        EXPECT_EQ(card.connectionStatusUI->sprite, c.severalDots ? card.multipleDotSprite : card.oneDotSprite);
        EXPECT_EQ(card.closeButton->gameObject().activeSelf(), c.closeShown);
        EXPECT_EQ(card.connectionStatusText->text(), c.word);
        EXPECT_EQ(card.connectionStatusUI->color, palette(c.tint));
        EXPECT_EQ(card.GetDetectionStatus(), c.detected);
        EXPECT_EQ(card.connectionStatus, c.status);
    }
    // A value outside the enum gets black instead of a palette colour.
    EXPECT_EQ(DeviceButton::StatusTint(static_cast<Status>(7)), engine::Color::black);
}

TEST_F(DeviceButtonTest, ConnectedExpandsTheCardAfterAPauseAndOtherStatusesCollapseIt) {
    StartApp(World({}));
    DeviceButton& card{LooseCard()};
    RunFrame();
    ASSERT_FLOAT_EQ(CardHeight(card), DeviceButton::COLLAPSED_HEIGHT);
    card.SetConnectionStatus(Status::CONNECTED);
    EXPECT_TRUE(card.connectionStatusObject->activeSelf()) << "the details appear first";
    // The times add up from the status change: at 0.18 s the pause still holds, at 0.40 s the card
    // is on its way, and at 0.70 s it has its full height. Changing the pause or the length of the
    // animation means changing these steps.
    AdvanceSeconds(0.18);
    EXPECT_FLOAT_EQ(CardHeight(card), DeviceButton::COLLAPSED_HEIGHT) << "still in the 0.2 s pause";
    AdvanceSeconds(0.22);
    EXPECT_GT(CardHeight(card), DeviceButton::COLLAPSED_HEIGHT);
    EXPECT_LT(CardHeight(card), DeviceButton::EXPANDED_HEIGHT);
    AdvanceSeconds(0.3);
    EXPECT_FLOAT_EQ(CardHeight(card), DeviceButton::EXPANDED_HEIGHT);
    EXPECT_TRUE(card.uiExpanded);

    card.SetConnectionStatus(Status::NOTCONNECTED);
    AdvanceSeconds(0.7);
    EXPECT_FLOAT_EQ(CardHeight(card), DeviceButton::COLLAPSED_HEIGHT);
    EXPECT_FALSE(card.uiExpanded);
    EXPECT_FALSE(card.connectionStatusObject->activeSelf());
    EXPECT_TRUE(card.line->gameObject().activeSelf());
}

TEST_F(DeviceButtonTest, TappingASavedCardConnectsAndStoresTheDateAtOnce) {
    StartApp(World({Band(kFirstAddress, 1, 3.0)}));
    Remember(kFirstBand, "4B50382E", true, false);
    Screen();
    FramesFor(3.0);
    DeviceButton* card{SavedCard(kFirstBand)};
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->connectionStatus, Status::NOTCONNECTED) << "seen by the scan";
    EXPECT_EQ(card->deviceName->text(), "Kelvara 4B50382E");
    EXPECT_EQ(card->dateSavedUI->text(), "03 | 13 | 2025");
    // No frame runs between the tap and the checks, so the status and the record have to be
    // updated within the press itself, before the link has answered.
    card->button->Press();
    EXPECT_EQ(card->connectionStatus, Status::CONNECTING);
    const KelvaraProperty& record{*savedList().GetConnectedKelvaraDevicesList().savedDevices[0]};
    EXPECT_EQ(record.dateSaved, "03 | 14 | 2025");
    // The stored time is local: the engine's UTC time shifted by its offset in minutes.
    const runtime::DateTime now{
        runtime::DateTime::FromTimePoint(engine::Time::UtcNow(), engine::Time::UtcOffsetMinutes())};
    EXPECT_EQ(record.timeSaved, now.ToString("HH : mm : ss"));
    // The scenario's own ID, 4B50382E1A, would shorten to 50382E1A, so a short ID replaced by the
    // band's would show here.
    EXPECT_EQ(record.shortenedId, "4B50382E") << "a saved card keeps the short ID it has";
}

TEST_F(DeviceButtonTest, ACardRelabelsItselfWhenTheLanguageChanges) {
    StartApp(World({}));
    DeviceButton& card{LooseCard()};
    card.shortenedId = "4B50382E";
    card.SetConnectionStatus(Status::CONNECTING);
    RunFrame();
    TextHandler::instance()->SetLanguage(Language::DE);
    RunFrames(2);
    EXPECT_EQ(card.lang, Language::DE);
    EXPECT_EQ(card.connectionStatusText->text(), TextHandler::instance()->GetLocalizedText("UI_Connecting"));
    // The comparison above would also pass if the language had not changed, hence this check
    // against the English word.
    EXPECT_NE(card.connectionStatusText->text(), "Connecting");
    EXPECT_EQ(card.deviceName->text(), TextHandler::instance()->GetLocalizedText("UI_Kelvara") + " 4B50382E");
    EXPECT_TRUE(card.deviceName->enabled()) << "the title shows again after the refresh";
    EXPECT_EQ(card.connectionStatus, Status::CONNECTING);
}

TEST_F(DeviceButtonTest, ForgettingAsksFirstAndIsRefusedWhileConnecting) {
    // With a latency of 1000 s the band stays in the connecting state for the rest of the test,
    // which the refusal below needs.
    StartApp(World({Band(kFirstAddress, 1, 1000.0)}));
    Remember(kFirstBand, "4B50382E", true, false);
    Screen();
    FramesFor(3.0);
    DeviceButton* card{SavedCard(kFirstBand)};
    ASSERT_NE(card, nullptr);
    card->closeButton->Press();
    FramesFor(0.5);
    ASSERT_TRUE(PopUpShows(DeviceButton::kUnpairConfirmKey));
    PopUpPanel::instance()->noButton->Press();
    FramesFor(0.5);
    EXPECT_FALSE(PopUpPanel::instance()->GetPopupStatus());
    EXPECT_TRUE(savedList().GetConnectedKelvaraDevicesList().savedDevices[0]->remembered) << "cancel keeps it";

    card->button->Press();
    FramesFor(1.0);
    ASSERT_EQ(manager->GetConnectionState(), 1);
    // Fetched anew, so that the test does not depend on the list keeping the same card objects
    // through the frames.
    card = SavedCard(kFirstBand);
    ASSERT_NE(card, nullptr);
    // Called directly because the close button is hidden while connecting.
    card->ForgetKelvaraConnection();
    EXPECT_TRUE(
        log().Has(engine::LogLevel::Error, "Forget Kelvara command failed, try again when connection is completed"));
    EXPECT_TRUE(savedList().GetConnectedKelvaraDevicesList().savedDevices[0]->remembered);
}

TEST_F(DeviceButtonTest, SmallLabelsAndTheConnectedOnlyGroup) {
    StartApp(World({Band(kFirstAddress, 1)}));
    engine::GameObject* object{engine::GameObject::Create("Labels")};
    auto* label = object->AddComponent<bluetoothButton>();
    label->deviceID = object->AddComponent<engine::Text>();
    // Here the last eight characters are kept even though the address has colons, unlike in
    // ShortIdOf().
    label->UpdateText("C4:64:E3:4B:01:01");
    EXPECT_EQ(label->deviceID->text(), "4B:01:01");
    label->UpdateText("AB:01");
    EXPECT_EQ(label->deviceID->text(), "AB:01") << "a short address is shown whole";
    auto* id = engine::GameObject::Create("Id")->AddComponent<ConnectedKelvara>();
    id->displayID = id->gameObject().AddComponent<engine::Text>();
    id->SetDisplayID("4B50382E");
    EXPECT_EQ(id->displayID->text(), "ID 4B50382E");

    static const struct {
        const char* name;
        bool reverse;
    } cases[] = {{"shown while connected", false}, {"reversed: shown while not connected", true}};
    std::vector<engine::CanvasGroup*> groups;
    for (const auto& c : cases) {
        engine::GameObject* holder{engine::GameObject::Create(c.name)};
        groups.push_back(holder->AddComponent<engine::CanvasGroup>());
        holder->AddComponent<EnableOnlyOnKelvaraConnected>()->reverseCondition = c.reverse;
    }
    // These two seconds check the groups without a link. Connecting then takes the band's default
    // of one second, well within the four seconds that follow, and the two groups must have
    // swapped.
    FramesFor(2.0);
    for (std::size_t i{0}; i < groups.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(groups[i]->alpha, cases[i].reverse ? 1.0F : 0.0F);
        EXPECT_EQ(groups[i]->interactable, cases[i].reverse);
    }
    ASSERT_TRUE(manager->ConnectKV(kFirstBand));
    FramesFor(4.0);
    ASSERT_EQ(manager->GetConnectionState(), 4);
    for (std::size_t i{0}; i < groups.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(groups[i]->alpha, cases[i].reverse ? 0.0F : 1.0F);
        EXPECT_EQ(groups[i]->interactable, !cases[i].reverse);
    }
}

}  // namespace
