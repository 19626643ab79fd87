/*
 * Opens the pop-up dialog through its various show calls and checks which parts are visible, what
 * the texts say and when the dialog goes away. The fixture fixes the language and adds the text
 * handler before it builds the dialog, since the tests look their expected texts up by key. Texts
 * and parts change within the show call itself, but the layout refresh and the transitions need
 * later frames. Tests therefore settle before they read the final state, or step a few frames to
 * act in the middle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "localization/SystemLanguage.h"
#include "localization/TextHandler.h"
#include "localization/TextHandlerSetup.h"
#include "platform/common/PlatformServices.h"
#include "runtime/Strings.h"
#include "tests/ui/UITest.h"
#include "ui/PopUpKeys.h"
#include "ui/PopUpPanel.h"
#include "ui/UIBuild.h"
#include "ui/UIObject.h"

namespace {

// The dialog as the scenes build it, with the shipped English texts.
class PopUpPanelTest : public uitest::UITest {
protected:
    PopUpPanelTest() {
        // A fixed language keeps the expected texts independent of the locale of the machine that
        // runs the tests.
        SystemLanguage::SetProvider([] { return std::string{"en_US.UTF-8"}; });
        AddTextHandler(*engine::GameObject::Create("Systems"));
        {
            const engine::BuildScope build;
            UIBuild::BuildPopUpPanel(canvas());
        }
        // Read after the build scope has closed, so the dialog is complete when the tests get it.
        popUp_ = PopUpPanel::instance();
    }
    // The provider is set on the class and not on the fixture, so it would otherwise stay in force
    // for later tests in the same process.
    ~PopUpPanelTest() override { SystemLanguage::SetProvider({}); }

    PopUpPanel& popUp() { return *popUp_; }
    std::string Message() { return popUp_->popUpText->text(); }
    // A missing object counts as hidden. The flag is the object's own, so a part can count as
    // shown while the panel around it is switched off.
    bool Shown(engine::GameObject* object) { return object != nullptr && object->activeSelf(); }
    template <class T>
    bool Shown(const engine::WeakRef<T>& part) {
        // The dialog keeps weak references to objects as well as to components; a component is
        // judged by the object it sits on. A reference that is no longer set counts as hidden in
        // both branches.
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            return Shown(part.get());
        } else {
            return part && part->gameObject().activeSelf();
        }
    }
    // Lets the layout refresh and the appear transition end.
    void Settle() { AdvanceSeconds(0.5); }
    static std::string English(const char* key) { return TextHandler::instance()->GetLocalizedText(key); }

private:
    PopUpPanel* popUp_{nullptr};
};

TEST_F(PopUpPanelTest, StartsHiddenAndAnEmptyOneButtonRequestSaysPleaseWait) {
    ASSERT_NE(PopUpPanel::instance(), nullptr);
    EXPECT_FALSE(popUp().GetPopupStatus());
    popUp().ShowPopUp_OneButton({}, "", {}, true, false);
    Settle();
    EXPECT_TRUE(popUp().GetPopupStatus());
    EXPECT_EQ(Message(), English("Popup_PleaseWait"));
    EXPECT_NE(Message(), "Popup_PleaseWait") << "the key's text, not the key";
    EXPECT_TRUE(Shown(popUp().oneButtonOptions));
    EXPECT_FALSE(Shown(popUp().twoButtonOptions));
    EXPECT_FALSE(Shown(popUp().buttonSpace));
    EXPECT_FALSE(Shown(popUp().popUpImage));
    EXPECT_FALSE(Shown(popUp().closeButton));
    popUp().okButton->Press();
    // The status stays true through the disappear transition and turns false when that has ended,
    // hence the Settle before the next check.
    EXPECT_TRUE(popUp().GetPopupStatus()) << "still disappearing";
    Settle();
    EXPECT_FALSE(popUp().GetPopupStatus());
}

TEST_F(PopUpPanelTest, CancelAlwaysHidesAndOkHidesOnlyWhenAsked) {
    std::vector<std::string> calls;
    // The handlers write to a local list by reference, so they must not run after this test body;
    // the cancel press below removes them in time.
    popUp().ShowPopUp_TwoButtons(
        {}, "Popup_ExitDashboard", [&] { calls.push_back("ok"); }, [&] { calls.push_back("cancel"); }, false, false);
    Settle();
    EXPECT_TRUE(Shown(popUp().twoButtonOptions));
    EXPECT_FALSE(Shown(popUp().oneButtonOptions));
    popUp().yesButton->Press();
    Settle();
    EXPECT_TRUE(popUp().GetPopupStatus()) << "OK without hideAfter leaves the dialog up";
    popUp().noButton->Press();
    Settle();
    EXPECT_FALSE(popUp().GetPopupStatus());
    // One entry for each press, in press order: OK ran its handler although the dialog stayed up,
    // and Cancel ran its own before the dialog was gone.
    EXPECT_EQ(calls, (std::vector<std::string>{"ok", "cancel"}));
    EXPECT_EQ(popUp().noButton->onClick.listenerCount(), 0) << "hiding removed the handlers";
}

TEST_F(PopUpPanelTest, TextsAreLookedUpAndUpperCasedAsEachFormSays) {
    popUp().ShowPopUp_OneButton({}, "No_Such_Key", {}, true, false);
    // No Settle is needed here, because the text is set during the call.
    EXPECT_EQ(Message(), "No_Such_Key") << "a text that is no key shows as it is";

    popUp().ShowPopUp_TwoButtons({}, "UI_UnpairKelvaraTitle", "UI_UnpairKelvaraConfirm", {}, {}, true, true);
    EXPECT_TRUE(Shown(popUp().popUpTitleText));
    EXPECT_EQ(popUp().popUpTitleText->text(), English("UI_UnpairKelvaraTitle")) << "the title is never upper-cased";
    EXPECT_EQ(Message(), runtime::ToUpperInvariant(English("UI_UnpairKelvaraConfirm")));

    popUp().ShowPopUp("Popup_Quit", "Popup_PleaseWait", false, true, false);
    EXPECT_FALSE(Shown(popUp().popUpTitleText)) << "every request starts from a reset";
    // The two keys are joined by a line break, and just the first is upper-cased.
    EXPECT_EQ(Message(), runtime::ToUpperInvariant(English("Popup_Quit")) + "\n" + English("Popup_PleaseWait"));

    // The argument true includes inactive objects, as the one-button row may be switched off at
    // this point.
    engine::Text& caption{*popUp().oneButtonOptions->GetComponentInChildren<engine::Text>(true)};
    // A copy and not a reference, since the caption itself is about to change and the old text is
    // compared at the end.
    const std::string ownCaption{caption.text()};
    popUp().ShowPopUp(engine::Sprite{"pictures/ui/dot.svg"}, "Popup_DeviceCheck", {}, 20, true, false, "UI_Cancel");
    EXPECT_EQ(caption.text(), runtime::ToUpperInvariant(English("UI_Cancel"))) << "a custom caption is upper-cased";
    EXPECT_TRUE(Shown(popUp().popUpImage));
    EXPECT_EQ(popUp().popUpImage->sprite.path(), "pictures/ui/dot.svg");
    popUp().ShowPopUp_OneButton({}, "Popup_DeviceCheck", {}, true, false);
    EXPECT_EQ(caption.text(), ownCaption) << "the next request gets the row's own caption back";
    EXPECT_FALSE(Shown(popUp().popUpImage));
}

TEST_F(PopUpPanelTest, AGrownMessageBoxGetsItsHeightBackOnHide) {
    engine::RectTransform& box{popUp().popUpText->rectTransform()};
    // Measured before the first request, as this is the height that the box must return to.
    const float height{box.sizeDelta.y};
    const float width{box.sizeDelta.x};
    popUp().ShowPopUp({}, "Popup_RequestTimeout", {}, 40, true, false);
    EXPECT_FLOAT_EQ(box.sizeDelta.y, height + 40.0F);
    EXPECT_TRUE(popUp().textHeightChanged);
    popUp().ShowPopUp({}, "Popup_RequestTimeout", {}, {}, 40, true, false);
    // The second request has to undo the first growth before it adds its own; otherwise the box
    // would stand at height + 80.
    EXPECT_FLOAT_EQ(box.sizeDelta.y, height + 40.0F) << "two grown pop-ups in a row do not stack";
    popUp().HidePopUp();
    EXPECT_FLOAT_EQ(box.sizeDelta.y, height);
    EXPECT_FLOAT_EQ(box.sizeDelta.x, width);
    EXPECT_FALSE(popUp().textHeightChanged);
}

TEST_F(PopUpPanelTest, HidingWithNothingShownOnlyClearsHandlers) {
    // Added straight to the button, without a show call, so that there is a handler to remove
    // while the dialog is still hidden.
    popUp().okButton->onClick.AddListener([] {});
    popUp().HidePopUp();
    EXPECT_EQ(popUp().okButton->onClick.listenerCount(), 0);
    EXPECT_FALSE(popUp().GetPopupStatus());
    EXPECT_FALSE(popUp().panel->activeSelf());
}

TEST_F(PopUpPanelTest, AFollowUpShownWhileThePreviousDisappearsCanStillBeHidden) {
    // The OK handler opens the second pop-up from inside the button press, so the new request
    // replaces the button's handlers while that press is still being handled.
    popUp().ShowPopUp_OneButton(
        {}, "Popup_DeviceCheck", [this] { popUp().ShowPopUp_OneButton({}, "Popup_ConnectToKelvara", {}, true, false); },
        true, false);
    Settle();
    popUp().okButton->Press();
    EXPECT_EQ(Message(), English("Popup_ConnectToKelvara"));
    EXPECT_EQ(popUp().okButton->onClick.listenerCount(), 1) << "the follow-up starts with clean buttons";
    // Enough frames for the follow-up's refresh to switch the panel back on, but too few for its
    // appear transition to end.
    RunFrames(3);
    EXPECT_TRUE(popUp().panel->activeSelf()) << "its refresh showed the panel again";
    // Hidden while it still appears: the refresh cut the previous disappearance short, which must not leave the
    // panel deaf to the hide.
    popUp().HidePopUp();
    Settle();
    EXPECT_FALSE(popUp().GetPopupStatus());
}

TEST_F(PopUpPanelTest, HidingDuringTheLayoutRefreshKeepsTheDialogHidden) {
    popUp().ShowPopUp("Popup_PleaseWait", true, false);
    EXPECT_TRUE(Shown(popUp().closeButton));
    EXPECT_TRUE(Shown(popUp().buttonSpace));
    // Stops in the middle of the refresh, when the panel is off although a request is running. A
    // hide at this point has to cancel the rest of the refresh, or the panel would come back a
    // moment later.
    RunFrame();
    EXPECT_FALSE(popUp().panel->activeSelf()) << "the refresh switches the panel off for a frame";
    popUp().HidePopUp();
    Settle();
    EXPECT_FALSE(popUp().GetPopupStatus());
}

TEST_F(PopUpPanelTest, ATimedPopUpHidesItselfWhateverIsShownThen) {
    popUp().ShowPopUp("Popup_PleaseWait", 1.0F, false);
    EXPECT_FALSE(Shown(popUp().closeButton));
    // Just short of the one second given above, so the timer has not yet fired.
    AdvanceSeconds(0.9);
    EXPECT_TRUE(popUp().GetPopupStatus());
    popUp().ShowPopUp_OneButton({}, "Popup_KVnotConnected", {}, true, false);
    // Now 1.5 seconds after the first request, which leaves time for the timer and the disappear
    // transition. The second pop-up was given no time of its own, so it is the first one's timer
    // that takes it down.
    AdvanceSeconds(0.6);
    EXPECT_FALSE(popUp().GetPopupStatus());
}

TEST_F(PopUpPanelTest, TheLinkButtonOpensOnlyWebAddresses) {
    // The test keeps its own pointer to the opener, so it can read the recorded addresses after
    // handing it to the services.
    auto opener{std::make_shared<platform::RecordingUrlOpener>()};
    platform::PlatformServices services{platform::PlatformServices::Headless()};
    services.urlOpener = opener;
    // The replaced services stay in force until this object goes out of scope at the end of the
    // test.
    const platform::ScopedPlatformServices scoped{services};

    popUp().ShowPopUp("Popup_PleaseWait", "https://example.org/help", false, false);
    EXPECT_TRUE(Shown(popUp().urlButton));
    EXPECT_EQ(popUp().urlText->text(), "https://example.org/help");
    popUp().urlButton->Press();
    popUp().HidePopUp();
    popUp().ShowPopUp("Popup_PleaseWait", "file:///etc/passwd", false, false);
    popUp().urlButton->Press();
    // The whole list is compared, so it also proves that the second press opened nothing.
    EXPECT_EQ(opener->Opened(), (std::vector<std::string>{"https://example.org/help"}));
    EXPECT_TRUE(log().HasFragment("Refusing to open an address that is not http or https"));
}

TEST_F(PopUpPanelTest, EveryPopUpKeyHasAText) {
    // An unknown key comes back unchanged, as No_Such_Key does above, so a result that differs
    // from the key means a text was found. The list is written by hand: a new key must be added
    // here to be covered.
    for (std::string_view key :
         {PopUpKeys::PleaseWait, PopUpKeys::Quit, PopUpKeys::DeviceCheck, PopUpKeys::ConnectToKelvara,
          PopUpKeys::KelvaraDisconnected, PopUpKeys::RequestTimeout, PopUpKeys::KVnotConnected,
          PopUpKeys::ExitDashboard, PopUpKeys::TimeLimitReached, PopUpKeys::UnpairKelvaraTitle,
          PopUpKeys::UnpairKelvaraConfirm, PopUpKeys::BluetoothCompatibilityDesc, PopUpKeys::AppPermissionsDesc,
          PopUpKeys::QRPermissionPopup1, PopUpKeys::QRPermissionPopup2, PopUpKeys::QRPermissionPopup3,
          PopUpKeys::QRPermissionPopup4}) {
        EXPECT_NE(TextHandler::instance()->GetLocalizedText(key), key);
    }
}

}  // namespace
