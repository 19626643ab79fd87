/*
 * Builds the add-device flow on a canvas: a page with a search step and a contact-check step,
 * information panels, and two blockers that catch touches. BuildAddDevicePages creates the
 * KelvaraAddDevice component first, then hands it to Page1 and Page2, which store references to
 * the widgets they make in its fields. The button listeners hold KelvaraMenu weakly and look the
 * page up through KelvaraAddDevice::instance() when clicked, so they keep neither alive. Creation
 * order on the canvas matters, as later children lie above earlier ones. Most optional parts are
 * built in full and then switched off until they are needed.
 */
#include <array>

#include "connection/DevicesPage.h"
#include "connection/KelvaraAddDevice.h"
#include "connection/KelvaraMenu.h"
#include "connection/KelvaraSearchStatus.h"
#include "connection/KelvaraSignals.h"
#include "connection/PanelSwitch.h"
#include "engine/gui/Animator.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/LayoutElement.h"
#include "scenes/DevicesScreen.h"
#include "scenes/DevicesScreenParts.h"
#include "scenes/QrScannerScreen.h"
#include "ui/AnimationCurve.h"
#include "ui/UIObject.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using W = ShellWidgets;

// Inset from the page's outer edges. It goes to the layout helpers as it stands, not through
// look.S, so it does not follow that scale as the neighbouring sizes do.
constexpr float kMargin{48.0F};

// Gives an object its show and hide motion. Two transitions run together on enable, the chosen one
// and a fade, both over the given seconds; on disable there is just a fade of 0.2. One ease curve
// from 0 to 1 serves both directions. The object has to be switched through its active state for
// these to play.
UIObject& Animated(GameObject& object, UIObject::Transition appear, float seconds) {
    auto* animated = object.AddComponent<UIObject>();
    animated->onEnableTransition = {appear, UIObject::Transition::FADE};
    animated->onEnableTransitionDuration = seconds;
    animated->onDisableTransition = {UIObject::Transition::FADE};
    animated->onDisableTransitionDuration = 0.2F;
    animated->transitionAnimCurve = AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);
    return *animated;
}

// Turns an object into an endlessly rotating picture. Place the object first: the correction below
// reads its current pivot, size and position, so a later placement would undo it.
void Spinner(GameObject& object) {
    // Turned about its centre: the pivot moves there, the rect stays where it was placed.
    auto& rect{*object.GetComponent<RectTransform>()};
    // Moving a pivot alone would shift the rect, so the position moves by the same distance. A
    // rect 96 wide with pivot (0, 0.5) gets a shift of (0.5 - 0) * 96 = 48 in x and 0 in y. This
    // must be worked out before the pivot is overwritten, or both shifts would be zero. It takes
    // sizeDelta as the full size, which fits a rect whose anchors coincide.
    const Vector2 shift{(0.5F - rect.pivot.x) * rect.sizeDelta.x, (0.5F - rect.pivot.y) * rect.sizeDelta.y};
    rect.pivot = Vector2{0.5F, 0.5F};
    rect.anchoredPosition = Vector2{rect.anchoredPosition.x + shift.x, rect.anchoredPosition.y + shift.y};
    DevicesLook::Picture(object, DevicesScreen::kSpinnerPicture, W::Accent);
    auto* animator = object.AddComponent<engine::Animator>();
    // One full turn in 1.2 seconds. It ends at the angle where it began, so the loop has no jump,
    // and linear easing keeps the speed from dipping at each repeat.
    engine::AnimationClip spin{engine::AnimationClip::Rotate(0.0F, -360.0F, 1.2F)};
    spin.loop = true;
    spin.ease = engine::AnimationClip::Ease::Linear;
    animator->AddState("Spin", spin);
    animator->Play("Spin");
}

// A full-screen layer that catches every touch; dimmed or clear.
GameObject& Blocker(GameObject& canvas, const char* name, float dim) {
    GameObject& blocker{W::Child(canvas, name)};
    blocker.GetComponent<RectTransform>()->StretchToParent();
    // The image is added even when dim is 0: it is then invisible, but it is still what receives
    // the touches.
    W::AddImage(blocker, engine::Color{0.0F, 0.0F, 0.0F, dim});
    // Starts inactive, as an active blocker would stop input to whatever lies under it.
    blocker.SetActive(false);
    return blocker;
}

// An information panel: a centred card over a dimmed page with one short message and one button.
GameObject& InfoPanel(GameObject& parent, const char* name, const char* key, KelvaraMenu& menu, const DevicesLook& look,
                      bool disconnectInfo) {
    GameObject& panel{W::Child(parent, name)};
    panel.GetComponent<RectTransform>()->StretchToParent();
    // This image covers the whole parent, so while the panel is up touches stop here and the
    // card's button is the way out.
    W::AddImage(panel, engine::Color{0.0F, 0.0F, 0.0F, 0.55F});
    GameObject& card{W::Child(panel, "Card")};
    DevicesLook::Pin(card, 0.5F, 0.5F, look.S(900.0F), look.S(440.0F));
    W::AddImage(card, W::Panel, look.S(36.0F));
    // The motion sits on the card and not on the panel, so the dimming appears at once while the
    // card grows in.
    Animated(card, UIObject::Transition::SCALEFROMSMALL, 0.3F);
    GameObject& message{W::Child(card, "Message")};
    // The bottom inset of 170 leaves room for the button, which stands 48 above the card's edge
    // and is 96 high: 48 + 96 = 144, so 26 remain between them.
    DevicesLook::Anchor(message, 0.0F, 0.0F, 1.0F, 1.0F, look.S(48.0F), look.S(48.0F), look.S(40.0F), look.S(170.0F));
    look.Label(message, key, 28, W::Ink, engine::TextAnchor::MiddleCenter);
    engine::Button& ok{look.TextButton(card, "OkButton", "UI_OK", true)};
    DevicesLook::Pin(ok.gameObject(), 0.5F, 0.0F, look.S(360.0F), look.S(96.0F), 0.0F, look.S(48.0F));
    // The listener stays with the button and may be called after the menu is gone. Weak references
    // let it notice that and return.
    const engine::WeakRef<KelvaraMenu> weakMenu{&menu};
    const engine::WeakRef<GameObject> weakPanel{&panel};
    ok.onClick.AddPersistentListener([weakMenu, weakPanel, disconnectInfo] {
        KelvaraMenu* owner{weakMenu.get()};
        if (owner == nullptr) {
            return;
        }
        // The disconnect notice hides itself and then tells the menu through DisableDCPopup. The
        // other panels leave their closing to DismissInfoPanel, which is told which panel was
        // confirmed.
        if (disconnectInfo) {
            PanelSwitch::Show(weakPanel.get(), false);
            owner->DisableDCPopup();
            return;
        }
        owner->DismissInfoPanel(weakPanel.get());
    });
    panel.SetActive(false);
    return panel;
}

// Fills the first step: the instruction on the left 42 percent of the width, the search on the
// rest. On return the component holds the search status, the found-devices report, the QR button,
// the card list and the connecting feedback.
void Page1(GameObject& page1, KelvaraMenu& menu, KelvaraAddDevice& add, const DevicesLook& look) {
    // The instruction: switch the band on and keep it near.
    GameObject& instruction{W::Child(page1, "Instruction")};
    // The inset of 16 at this column's right and the 16 at the search column's left make a gap of
    // 32 between the two.
    DevicesLook::Anchor(instruction, 0.0F, 0.0F, 0.42F, 1.0F, kMargin, look.S(16.0F), 0.0F, kMargin);
    W::AddImage(instruction, W::Panel, look.S(36.0F)).raycastTarget = false;
    GameObject& picture{W::Child(instruction, "Picture")};
    DevicesLook::Anchor(picture, 0.0F, 0.42F, 1.0F, 1.0F, look.S(40.0F), look.S(40.0F), look.S(40.0F), 0.0F);
    DevicesLook::Picture(picture, DevicesScreen::kSwitchOnPicture);
    GameObject& title{W::Child(instruction, "Title")};
    DevicesLook::Anchor(title, 0.0F, 0.3F, 1.0F, 0.42F, look.S(40.0F), look.S(40.0F));
    look.Label(title, "UI_SwitchOnTitle", 30, W::Ink, engine::TextAnchor::MiddleCenter, true);
    GameObject& text{W::Child(instruction, "Text")};
    DevicesLook::Anchor(text, 0.0F, 0.0F, 1.0F, 0.3F, look.S(40.0F), look.S(40.0F), 0.0F, look.S(32.0F));
    look.Label(text, "UI_SwitchOnDesc", 24, W::Muted, engine::TextAnchor::UpperCenter);

    GameObject& right{W::Child(page1, "Search")};
    DevicesLook::Anchor(right, 0.42F, 0.0F, 1.0F, 1.0F, look.S(16.0F), kMargin, 0.0F, kMargin);

    // The search status: one of three panels in one place.
    GameObject& statusObject{W::Child(right, "searchStatus")};
    W::PlaceTopStretch(statusObject, 0.0F, 0.0F, 0.0F, look.S(196.0F));
    W::AddImage(statusObject, W::Panel, look.S(36.0F)).raycastTarget = false;
    auto* status = statusObject.AddComponent<KelvaraSearchStatus>();
    // The order carries meaning: the index picks the content in the loop below and is also the
    // slot in status->panels. A reordered name would end up on the wrong state.
    const std::array<const char*, 3> names{"Searching", "NoKelvaraDetected", "KelvaraDetected"};
    for (std::size_t i{0}; i < names.size(); ++i) {
        GameObject& panel{W::Child(statusObject, names[i])};
        panel.GetComponent<RectTransform>()->StretchToParent();
        GameObject& icon{W::Child(panel, "Icon")};
        DevicesLook::Pin(icon, 0.0F, 0.5F, look.S(96.0F), look.S(96.0F), look.S(40.0F), 0.0F);
        GameObject& message{W::Child(panel, "Message")};
        // The second panel has a button on its right: 300 wide plus 32 from the edge takes 332, so
        // a text inset of 360 leaves a gap of 28. The other panels need just the edge margin.
        const float messageRight{i == 1 ? look.S(360.0F) : look.S(32.0F)};
        // The left inset of 168 clears the icon: 40 to its edge, 96 for its width and 32 of space.
        DevicesLook::Anchor(message, 0.0F, 0.0F, 1.0F, 1.0F, look.S(168.0F), messageRight, look.S(16.0F),
                            look.S(16.0F));
        if (i == 0) {
            Spinner(icon);
            look.Label(message, "UI_SearchingKelvara", 28, W::Ink);
        } else if (i == 1) {
            DevicesLook::Picture(icon, DevicesScreen::kNoBandPicture, W::PaletteColor(UIReference::Colors::Orange));
            look.Label(message, "UI_KelvaraScanStatus3", 26, W::Ink);
            engine::Button& again{look.TextButton(panel, "searchAgainButton", "UI_SearchAgain", true)};
            DevicesLook::Pin(again.gameObject(), 1.0F, 0.5F, look.S(300.0F), look.S(96.0F), -look.S(32.0F), 0.0F);
            const engine::WeakRef<KelvaraMenu> weakMenu{&menu};
            again.onClick.AddPersistentListener([weakMenu] {
                if (KelvaraMenu* owner = weakMenu.get()) {
                    owner->RestartRefreshingOfDeviceList();
                }
            });
        } else {
            DevicesLook::Picture(icon, DevicesScreen::kGoodMarkPicture, W::PaletteColor(UIReference::Colors::Green));
            // The report's check fades with its text: while a band connects the report is hidden.
            auto* group = panel.AddComponent<engine::CanvasGroup>();
            // The report starts transparent as well as inactive, so activating the panel alone
            // does not make it visible; the group's alpha has to be raised too.
            group->alpha = 0.0F;
            add.foundDevicesCanvasGroup = group;
            add.foundDevicesText = &look.Plain(message, 26, W::Ink);
        }
        // The first panel, the searching one, is the state the page opens in.
        panel.SetActive(i == 0);
        status->panels[i] = &panel;
    }
    add.searchStatus = status;

    // The QR-scan button, for telling several bands apart.
    engine::Button& qr{look.TextButton(right, "scanQRButton", "UI_ScanQR", false)};
    auto& qrRect{*qr.gameObject().GetComponent<RectTransform>()};
    qrRect.anchorMin = Vector2{1.0F, 1.0F};
    qrRect.anchorMax = Vector2{1.0F, 1.0F};
    qrRect.pivot = Vector2{1.0F, 1.0F};
    // The pivot is the top right corner, so this offset places the button's top edge: 196 for the
    // status panel plus a gap of 20 gives 216.
    qrRect.anchoredPosition = Vector2{0.0F, -look.S(216.0F)};
    qrRect.sizeDelta = Vector2{look.S(420.0F), look.S(88.0F)};
    qr.gameObject().SetActive(false);
    add.scanQRButtons.emplace_back(&qr.gameObject());

    // The scanned cards, and in their place while connecting the feedback with the band's name.
    GameObject& area{W::Child(right, "ListArea")};
    // The top inset of 324 clears the QR button, which ends at 216 + 88 = 304, and leaves 20 more.
    // It is reserved even while that button is hidden, so the list does not jump when it appears.
    DevicesLook::Anchor(area, 0.0F, 0.0F, 1.0F, 1.0F, 0.0F, 0.0F, look.S(324.0F), 0.0F);
    auto* column = area.AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = look.S(20.0F);
    column->childControlWidth = true;
    // The column sets its children's heights from their preferred sizes, and with expansion off
    // below, spare height stays empty at the end and the cards are not stretched.
    column->childControlHeight = true;
    column->childForceExpandWidth = true;
    column->childForceExpandHeight = false;

    GameObject& scanned{W::Child(area, "scannedDeviceListParent")};
    auto* list = scanned.AddComponent<engine::VerticalLayoutGroup>();
    list->spacing = look.S(16.0F);
    list->childControlWidth = true;
    list->childControlHeight = true;
    list->childForceExpandWidth = true;
    list->childForceExpandHeight = false;
    // The component and the search status are given the same list object, so both refer to one set
    // of cards.
    add.scannedDeviceListParent = &scanned;
    status->parent = &scanned;

    GameObject& feedback{W::Child(area, "connectedFeedbackTexts")};
    auto* feedbackSize = feedback.AddComponent<engine::LayoutElement>();
    // The feedback's children are placed by hand and no layout group measures them, so the column
    // needs this explicit height.
    feedbackSize->preferredHeight = look.S(170.0F);
    W::AddImage(feedback, W::Panel, look.S(28.0F)).raycastTarget = false;
    GameObject& spinner{W::Child(feedback, "Spinner")};
    DevicesLook::Pin(spinner, 0.0F, 0.5F, look.S(80.0F), look.S(80.0F), look.S(36.0F), 0.0F);
    Spinner(spinner);
    GameObject& connecting{W::Child(feedback, "Connecting")};
    // Both text lines start at 148, clear of the spinner: 36 + 80 + 32. This one ends at 24 + 56 =
    // 80 and the name below starts at 82.
    W::PlaceTopStretch(connecting, look.S(148.0F), look.S(32.0F), look.S(24.0F), look.S(56.0F));
    look.Label(connecting, "UI_ConnectingTo", 24, W::Muted);
    GameObject& name{W::Child(feedback, "connectedDeviceText")};
    W::PlaceTopStretch(name, look.S(148.0F), look.S(32.0F), look.S(82.0F), look.S(60.0F));
    // Plain takes no text key, unlike Label, because this line shows a band's name and not a
    // translated text.
    add.connectedDeviceTexts.emplace_back(&look.Plain(name, 30, W::Ink, engine::TextAnchor::MiddleLeft, true));
    feedback.SetActive(false);
    add.connectedFeedbackTexts = &feedback;
}

// Fills the second step: the paired band on the left, the contact marks on the right and the
// closing buttons in the lower corner. The marks are handed to KelvaraSignals on the head panel,
// the rest to the add-device component.
void Page2(GameObject& page2, KelvaraMenu& menu, KelvaraAddDevice& add, const DevicesLook& look) {
    GameObject& band{W::Child(page2, "PairedBand")};
    DevicesLook::Anchor(band, 0.0F, 0.0F, 0.42F, 1.0F, kMargin, look.S(16.0F), 0.0F, kMargin);
    W::AddImage(band, W::Panel, look.S(36.0F)).raycastTarget = false;
    GameObject& picture{W::Child(band, "Picture")};
    DevicesLook::Anchor(picture, 0.0F, 0.45F, 1.0F, 1.0F, look.S(48.0F), look.S(48.0F), look.S(48.0F), 0.0F);
    // The picture starts as the kv1 one; the names of both pictures are stored beside it.
    add.kvImages.emplace_back(&DevicesLook::Picture(picture, DevicesScreen::kKelvara1Picture));
    add.kv1 = DevicesScreen::kKelvara1Picture;
    add.kv2 = DevicesScreen::kKelvara2Picture;
    GameObject& title{W::Child(band, "Title")};
    DevicesLook::Anchor(title, 0.0F, 0.32F, 1.0F, 0.45F, look.S(40.0F), look.S(40.0F));
    look.Label(title, "UI_KelvaraPaired", 32, W::Ink, engine::TextAnchor::MiddleCenter, true);
    GameObject& text{W::Child(band, "Text")};
    DevicesLook::Anchor(text, 0.0F, 0.0F, 1.0F, 0.32F, look.S(40.0F), look.S(40.0F), 0.0F, look.S(32.0F));
    look.Label(text, "UI_PutOnHeadbandDesc", 24, W::Muted, engine::TextAnchor::UpperCenter);

    // The head from above with the four electrodes and the pulse sensor, each a mark that shows its contact.
    GameObject& head{W::Child(page2, "Head")};
    // The bottom inset keeps the head panel clear of the buttons. At a scale of one they reach 48
    // + 104 = 152, so 176 leaves 24.
    DevicesLook::Anchor(head, 0.42F, 0.0F, 1.0F, 1.0F, look.S(16.0F), kMargin, 0.0F, look.S(176.0F));
    W::AddImage(head, W::Panel, look.S(36.0F)).raycastTarget = false;
    GameObject& outline{W::Child(head, "Outline")};
    DevicesLook::Pin(outline, 0.5F, 0.5F, look.S(520.0F), look.S(520.0F), 0.0F, -look.S(10.0F));
    DevicesLook::Picture(outline, DevicesScreen::kHeadPicture, W::Muted);
    auto* signals = head.AddComponent<KelvaraSignals>();
    signals->goodSprite = DevicesScreen::kGoodMarkPicture;
    signals->badSprite = DevicesScreen::kBadMarkPicture;
    signals->idleSprite = DevicesScreen::kIdleMarkPicture;
    // Channel order of the manager: Right, Center-Right, Center-Left, Left; on the forehead seen from above.
    const struct {
        const char* name;
        const char* key;
        // Offsets run from the centre of the outline to the centre of the mark, with y upwards.
        // Left mirrors right: 150 against -150. The outline reaches 260 from its centre, and the
        // highest mark ends at 196 + 28 = 224, inside it.
        float dx;
        float dy;
    } channels[] = {{"MarkRight", "UI_ChannelRight", 150.0F, 128.0F},
                    {"MarkCenterRight", "UI_ChannelCenterRight", 56.0F, 196.0F},
                    {"MarkCenterLeft", "UI_ChannelCenterLeft", -56.0F, 196.0F},
                    {"MarkLeft", "UI_ChannelLeft", -150.0F, 128.0F}};
    for (std::size_t i{0}; i < 4; ++i) {
        GameObject& mark{W::Child(outline, channels[i].name)};
        DevicesLook::Pin(mark, 0.5F, 0.5F, look.S(56.0F), look.S(56.0F), look.S(channels[i].dx),
                         look.S(channels[i].dy));
        mark.GetComponent<RectTransform>()->pivot = Vector2{0.5F, 0.5F};
        // The table row is the channel number, so changing the order of the rows would show one
        // electrode's contact at another's place.
        signals->kvSignals[i] =
            &DevicesLook::Picture(mark, DevicesScreen::kIdleMarkPicture, W::PaletteColor(UIReference::Colors::Gray));
    }
    GameObject& pulse{W::Child(outline, "MarkPulse")};
    DevicesLook::Pin(pulse, 0.5F, 0.5F, look.S(56.0F), look.S(56.0F), look.S(200.0F), -look.S(10.0F));
    pulse.GetComponent<RectTransform>()->pivot = Vector2{0.5F, 0.5F};
    signals->ppgSignal =
        &DevicesLook::Picture(pulse, DevicesScreen::kIdleMarkPicture, W::PaletteColor(UIReference::Colors::Gray));
    // The legend names the marks, so that a place is never told by the picture alone.
    GameObject& legend{W::Child(head, "Legend")};
    W::PlaceTopStretch(legend, look.S(32.0F), look.S(32.0F), look.S(24.0F), look.S(48.0F));
    look.Label(legend, "UI_ContactLegend", 22, W::Muted, engine::TextAnchor::MiddleCenter);

    engine::Button& done{look.TextButton(page2, "ac_doneButton", "UI_Done", true)};
    DevicesLook::Pin(done.gameObject(), 1.0F, 0.0F, look.S(420.0F), look.S(104.0F), -kMargin, kMargin);
    engine::Button& next{look.TextButton(page2, "ac_nextButton", "UI_CheckFit", true)};
    DevicesLook::Pin(next.gameObject(), 1.0F, 0.0F, look.S(520.0F), look.S(104.0F), -kMargin, kMargin);
    // Next and Done share the same corner and would overlap, so one of them has to be hidden; Done
    // is the one shown at first.
    next.gameObject().SetActive(false);
    add.ac_doneButton = &done;
    add.ac_nextButton = &next;
    const engine::WeakRef<KelvaraMenu> weakMenu{&menu};
    // Leaves the flow by hiding the page, bringing the device list back and then ending the
    // connection setup. A null reference skips just its own step: without a devices page the setup
    // is still finished.
    done.onClick.AddPersistentListener([weakMenu] {
        KelvaraAddDevice* page{KelvaraAddDevice::instance()};
        if (page != nullptr) {
            PanelSwitch::Show(page->addNewDevicePage.get(), false);
        }
        if (KelvaraMenu* owner = weakMenu.get()) {
            if (DevicesPage* devices = owner->devicesPage.get()) {
                devices->TogglePanel(true);
            }
            owner->FinishConnectionSetup();
        }
    });
}

}  // namespace

// Builds the whole flow under the canvas and returns the component, which belongs to its holder
// object. The menu is kept in the listeners as a weak reference.
KelvaraAddDevice& BuildAddDevicePages(GameObject& canvas, KelvaraMenu& menu, const DevicesLook& look) {
    // Created before the page, so it lies beneath it and dims what is behind without blocking the
    // page itself.
    GameObject& other{Blocker(canvas, "otherBgBlocker", 0.5F)};

    GameObject& holder{W::Child(canvas, "KelvaraAddDevice")};
    holder.GetComponent<RectTransform>()->StretchToParent();
    auto& add{*holder.AddComponent<KelvaraAddDevice>()};
    add.otherBgBlocker = &other;

    GameObject& page{W::Child(holder, "addNewDevicePage")};
    page.GetComponent<RectTransform>()->StretchToParent();
    W::AddImage(page, W::Background);
    Animated(page, UIObject::Transition::APPEARFROMRIGHT, 0.35F);
    add.addNewDevicePage = &page;

    GameObject& bar{W::Child(page, "TitleBar")};
    W::PlaceTopStretch(bar, kMargin, kMargin, look.S(24.0F), look.S(104.0F));
    engine::Button& back{look.IconButton(bar, "backBtn", DevicesScreen::kBackPicture)};
    DevicesLook::Pin(back.gameObject(), 0.0F, 0.5F, look.S(88.0F), look.S(88.0F));
    add.backBtn = &back;
    const engine::WeakRef<KelvaraMenu> weakMenu{&menu};
    // Takes the same way out as the Done button on page 2, but also clears the device entries, and
    // does so before the setup is finished.
    back.onClick.AddPersistentListener([weakMenu] {
        KelvaraAddDevice* addPage{KelvaraAddDevice::instance()};
        if (addPage != nullptr) {
            PanelSwitch::Show(addPage->addNewDevicePage.get(), false);
            addPage->ClearDevices();
        }
        if (KelvaraMenu* owner = weakMenu.get()) {
            if (DevicesPage* devices = owner->devicesPage.get()) {
                devices->TogglePanel(true);
            }
            owner->FinishConnectionSetup();
        }
    });
    GameObject& title{W::Child(bar, "Title")};
    DevicesLook::Anchor(title, 0.0F, 0.0F, 1.0F, 1.0F, look.S(120.0F), 0.0F);
    look.Label(title, "UI_AddDevice", 40, W::Ink, engine::TextAnchor::MiddleLeft, true);

    GameObject& page1{W::Child(page, "page1")};
    // Both steps fill the same area under the title bar, which ends at 24 + 104 = 128; the inset
    // of 156 leaves 28 below it. Since they overlap, one is shown at a time.
    DevicesLook::Anchor(page1, 0.0F, 0.0F, 1.0F, 1.0F, 0.0F, 0.0F, look.S(156.0F), 0.0F);
    GameObject& page2{W::Child(page, "page2")};
    DevicesLook::Anchor(page2, 0.0F, 0.0F, 1.0F, 1.0F, 0.0F, 0.0F, look.S(156.0F), 0.0F);
    add.page1 = &page1;
    add.page2 = &page2;
    Page1(page1, menu, add, look);
    Page2(page2, menu, add, look);
    page2.SetActive(false);

    // Inactive and one unit in size, so it is not there to be tapped: its click event carries the
    // switch from page 1 to page 2.
    engine::Button& next{W::AddButton(page1, "page1NextButton", W::Accent)};
    DevicesLook::Pin(next.gameObject(), 1.0F, 0.0F, look.S(1.0F), look.S(1.0F));
    next.gameObject().SetActive(false);
    next.onClick.AddPersistentListener([] {
        KelvaraAddDevice* addPage{KelvaraAddDevice::instance()};
        if (addPage == nullptr) {
            return;
        }
        PanelSwitch::Show(addPage->page1.get(), false);
        PanelSwitch::Show(addPage->page2.get(), true);
    });
    add.page1NextButton = &next;

    // Each row ties a field of the component to the panel that fills it. The field pointers point
    // into the component and are used just in the loop below.
    const struct {
        engine::WeakRef<GameObject>* field;
        const char* name;
        const char* key;
    } panels[] = {
        {&add.currentlyConnectingPanel, "currentlyConnectingPanel", "UI_CurrentlyConnectingDesc"},
        {&add.disconnectInfoPanel, "disconnectInfoPanel", "UI_DisconnectInfoDesc"},
        {&add.longConnectionPanel, "longConnectionPanel", "UI_LongConnectionDesc"},
        {&add.kelvaraTurnedOffPanel, "kelvaraTurnedOffPanel", "UI_KelvaraTurnedOffDesc"},
        {&add.alreadyConnectedPanel, "alreadyConnectedPanel", "UI_AlreadyConnectedDesc"},
        {&add.connectToNewKelvaraPanel, "connectToNewKelvaraPanel", "UI_ConnectToNewKelvaraDesc"},
    };
    // The blocker holds the page and its cards while a connection is under way; the information panels come
    // above it, since most of them are raised while it is up, and their buttons take it down.
    add.bgBlocker = &Blocker(canvas, "bgBlocker", 0.0F);
    // The field's address tells the rows apart: the disconnectInfoPanel row alone passes true and
    // so gets the button that calls DisableDCPopup.
    for (const auto& p : panels) {
        *p.field = &InfoPanel(canvas, p.name, p.key, menu, look, p.field == &add.disconnectInfoPanel);
    }
    // Over the pages and their panels: the scanner is opened from page 1 and closes before anything else shows.
    QrScannerScreen::Build(canvas, menu, add, look);
    // Hidden last, once the whole content is in place. The holder stays active, so the component
    // on it remains enabled while its page is closed.
    page.SetActive(false);
    return add;
}
