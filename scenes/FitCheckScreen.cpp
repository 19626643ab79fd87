/*
 * Builds the object tree of the fitting check and hands its parts to the SignalQualityCheck
 * component, which holds them as fields. Build adds that component to a root object, gives it
 * colours and sprites, then runs ContactStage, ImpedanceStage and Popups in turn, each creating
 * its objects under the root and writing references into the same check. The small helpers above
 * them (StagePanel, HeadCard, Mark, Row, Popup and others) create one piece each and return the
 * object the caller goes on filling. Connect is a separate step that lets the add-device page ask
 * for the check and open it.
 */
#include "scenes/FitCheckScreen.h"

#include <array>
#include <string>

#include "connection/KelvaraAddDevice.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/RectTransform.h"
#include "scenes/DevicesScreenParts.h"
#include "scenes/ShellWidgets.h"
#include "signal/SignalAutomation.h"
#include "signal/SignalQualityCheck.h"
#include "ui/AnimationCurve.h"
#include "ui/RotatingObject.h"
#include "ui/UIObject.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using W = ShellWidgets;
using Colors = UIReference::Colors;

// Used without look.S(), so the outer margin stays 48 units on the phone while the sizes around it
// grow.
constexpr float kMargin{48.0F};
// The head picture's side and the places on it (from its centre, y up, in units of its 560-unit drawing) of the
// electrode seats in channel order (Right, Center-Right, Center-Left, Left) and of the pulse sensor.
constexpr float kHeadSize{680.0F};
// Converts drawing units to canvas units, 680 / 560, about 1.214. The seats follow when kHeadSize
// changes, so they need new numbers only when the drawing itself changes.
constexpr float kHeadScale{kHeadSize / 560.0F};
constexpr std::array<Vector2, 4> kSeats{Vector2{148.0F, 98.0F}, Vector2{54.0F, 144.0F}, Vector2{-54.0F, 144.0F},
                                        Vector2{-148.0F, 98.0F}};
constexpr Vector2 kPulseSeat{196.0F, 12.0F};
// Shares its index with kSeats, kChannelNames and the check's per-channel arrays: 0 is Right and 3
// is Left. Reordering one of them alone would put a reading on the wrong electrode.
constexpr std::array<const char*, 4> kChannelKeys{"UI_ChannelRight", "UI_ChannelCenterRight", "UI_ChannelCenterLeft",
                                                  "UI_ChannelLeft"};
// Parts of object names, not language keys: "Signal", "Mark" or "Electrode" is put in front,
// giving for example "SignalCenterLeft".
constexpr std::array<const char*, 4> kChannelNames{"Right", "CenterRight", "CenterLeft", "Left"};

// Makes an object fade in over `seconds` and fade out over a fixed 0.2 seconds. The UIObject added
// here is also what the advice pop-ups look up later to close themselves.
UIObject& Fading(GameObject& object, float seconds) {
    auto* animated = object.AddComponent<UIObject>();
    animated->onEnableTransition = {UIObject::Transition::FADE};
    animated->onEnableTransitionDuration = seconds;
    animated->onDisableTransition = {UIObject::Transition::FADE};
    animated->onDisableTransitionDuration = 0.2F;
    animated->transitionAnimCurve = AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);
    return *animated;
}

// A full-screen panel of one stage on the screen's background, with its title bar and back button.
GameObject& StagePanel(GameObject& root, const std::string& name, const char* titleKey, const std::string& backName,
                       engine::WeakRef<engine::Button>& back, const DevicesLook& look) {
    // The caller passes one of the check's own button fields as `back`, so the check gets its
    // reference here. The returned panel holds just the background and the title bar; the head
    // card, the column and the forward button are added by the stage.
    GameObject& panel{W::Child(root, name)};
    panel.GetComponent<RectTransform>()->StretchToParent();
    W::AddImage(panel, W::Background);
    Fading(panel, 0.3F);
    GameObject& bar{W::Child(panel, "TitleBar")};
    W::PlaceTopStretch(bar, kMargin, kMargin, look.S(24.0F), look.S(104.0F));
    engine::Button& backButton{look.IconButton(bar, backName, FitCheckScreen::kBackPicture)};
    DevicesLook::Pin(backButton.gameObject(), 0.0F, 0.5F, look.S(88.0F), look.S(88.0F));
    back = &backButton;
    GameObject& title{W::Child(bar, "Title")};
    // The left inset of 120 keeps the title clear of the 88-unit back button and leaves a gap of
    // 32. Both scale together, so they stay apart on the phone too.
    DevicesLook::Anchor(title, 0.0F, 0.0F, 1.0F, 1.0F, look.S(120.0F), 0.0F);
    look.Label(title, titleKey, 40, W::Ink, engine::TextAnchor::MiddleLeft, true);
    // Switched off before the stage adds its content, so the rest of the stage is built under an
    // inactive panel.
    panel.SetActive(false);
    return panel;
}

// The card on the left with the head from above; returns the layout that the check rebuilds, whose opacity group
// is the picture group the check fades.
GameObject& HeadCard(GameObject& panel, engine::WeakRef<engine::CanvasGroup>& pictureGroup, const DevicesLook& look) {
    GameObject& card{W::Child(panel, "HeadCard")};
    // The top inset of 156 clears the title bar, which ends at 24 + 104 = 128, and leaves 28 units
    // between. Column uses the same inset and starts at the same 0.48 of the width, so the two
    // halves line up.
    DevicesLook::Anchor(card, 0.0F, 0.0F, 0.48F, 1.0F, kMargin, look.S(16.0F), look.S(156.0F), kMargin);
    W::AddImage(card, W::Panel, look.S(36.0F)).raycastTarget = false;
    GameObject& layout{W::Child(card, "Layout")};
    layout.GetComponent<RectTransform>()->StretchToParent();
    // The opacity group sits on the layout and not on the card, so a fade takes the head and the
    // marks on it but leaves the card's background as it is.
    pictureGroup = layout.AddComponent<engine::CanvasGroup>();
    // The stages find this object again by the name "Head" and dereference the result at once, so
    // the name here and in their FindChild calls must stay the same.
    GameObject& head{W::Child(layout, "Head")};
    DevicesLook::Pin(head, 0.5F, 0.5F, look.S(kHeadSize), look.S(kHeadSize));
    DevicesLook::Picture(head, FitCheckScreen::kHeadPicture, W::Muted);
    return layout;
}

// Places one mark on the head picture and returns its image. A seat goes through two factors, the
// picture's and the profile's: x = 148 becomes 148 * 1.214 = 179.7 units right of the centre, and
// 224.6 on the phone. `size` is in canvas units and takes the profile's factor alone.
engine::Image& Mark(GameObject& head, const std::string& name, Vector2 seat, float size, const DevicesLook& look) {
    GameObject& mark{W::Child(head, name)};
    DevicesLook::Pin(mark, 0.5F, 0.5F, look.S(size), look.S(size), look.S(seat.x * kHeadScale),
                     look.S(seat.y * kHeadScale));
    // The seat gives the middle of the mark. With a central pivot, marks of different sizes (76,
    // 64 and 48) stay centred on their seats.
    mark.GetComponent<RectTransform>()->pivot = Vector2{0.5F, 0.5F};
    return DevicesLook::Picture(mark, FitCheckScreen::kIdleMarkPicture, W::PaletteColor(Colors::DarkGray));
}

// The right-hand column of a stage.
GameObject& Column(GameObject& panel, const DevicesLook& look) {
    GameObject& column{W::Child(panel, "Column")};
    DevicesLook::Anchor(column, 0.48F, 0.0F, 1.0F, 1.0F, look.S(32.0F), kMargin, look.S(156.0F), kMargin);
    return column;
}

// `top` and `height` must already be scaled by the caller, unlike the sizes given to Mark, Popup
// and Message, which scale them themselves. Scaling in both places would apply the phone's factor
// twice.
GameObject& Row(GameObject& parent, const std::string& name, float top, float height) {
    GameObject& row{W::Child(parent, name)};
    W::PlaceTopStretch(row, 0.0F, 0.0F, top, height);
    return row;
}

// Heart rate or SpO2: a card with its picture, its name and the value.
engine::Text& VitalCard(GameObject& row, const std::string& name, float xMin, float xMax, const char* picture,
                        const char* key, const DevicesLook& look) {
    GameObject& card{W::Child(row, name)};
    // Just the edge facing the other card is inset. For the ranges 0 to 0.5 and 0.5 to 1 this
    // gives 12 + 12 = 24 units between the cards, while their outer edges stay flush with the
    // column.
    DevicesLook::Anchor(card, xMin, 0.0F, xMax, 1.0F, xMin > 0.0F ? look.S(12.0F) : 0.0F,
                        xMax < 1.0F ? look.S(12.0F) : 0.0F);
    W::AddImage(card, W::Panel, look.S(28.0F)).raycastTarget = false;
    GameObject& icon{W::Child(card, "Icon")};
    DevicesLook::Pin(icon, 0.0F, 0.5F, look.S(64.0F), look.S(64.0F), look.S(28.0F));
    DevicesLook::Picture(icon, picture, W::PaletteColor(Colors::LightGray));
    GameObject& caption{W::Child(card, "Caption")};
    DevicesLook::Anchor(caption, 0.0F, 0.55F, 1.0F, 1.0F, look.S(112.0F), look.S(20.0F), look.S(12.0F));
    look.Label(caption, key, 22, W::Muted);
    GameObject& value{W::Child(card, name + "Value")};
    DevicesLook::Anchor(value, 0.0F, 0.0F, 1.0F, 0.55F, look.S(112.0F), look.S(20.0F), 0.0F, look.S(14.0F));
    engine::Text& text{look.Plain(value, 44, W::Ink, engine::TextAnchor::MiddleLeft, true)};
    // A placeholder for "no reading yet"; the caller keeps the returned text in the check so that
    // the value can be replaced.
    text.SetText("-");
    return text;
}

// `top` comes in scaled, as for Row. `image` is the check's field for the mark, or null when the
// check keeps no reference to that row, as with "not connected".
void LegendRow(GameObject& legend, const std::string& name, float top, const char* picture, const engine::Color& color,
               const char* key, engine::WeakRef<engine::Image>* image, const DevicesLook& look) {
    GameObject& row{Row(legend, name, top, look.S(64.0F))};
    GameObject& mark{W::Child(row, "Mark")};
    DevicesLook::Pin(mark, 0.0F, 0.5F, look.S(48.0F), look.S(48.0F));
    engine::Image& markImage{DevicesLook::Picture(mark, picture, color)};
    if (image != nullptr) {
        *image = &markImage;
    }
    GameObject& label{W::Child(row, "Label")};
    DevicesLook::Anchor(label, 0.0F, 0.0F, 1.0F, 1.0F, look.S(72.0F));
    look.Label(label, key, 22, W::Ink);
}

// Fills the contact stage's fields of the check. The column is stacked by hand from the top:
// description 0 to 128, vitals 150 to 300, legend 332 to 548. Making one block taller means moving
// those below it.
void ContactStage(GameObject& root, SignalQualityCheck& check, const DevicesLook& look) {
    GameObject& panel{StagePanel(root, "sensorContactCheckPanel", "UI_SensorContactCheck", "backButton_main",
                                 check.backButton_main, look)};
    check.sensorContactCheckPanel = &panel;
    GameObject& layout{HeadCard(panel, check.sensorContact_kvImage, look)};
    check.sensorContactCheckLayout = &layout;
    GameObject& head{*layout.FindChild("Head")};
    // One index picks the name, the seat and the check's slot, so signals[0] is the Right
    // electrode at x = +148 and signals[3] the Left one at x = -148.
    for (std::size_t i{0}; i < 4; ++i) {
        check.signals[i] = &Mark(head, std::string{"Signal"} + kChannelNames[i], kSeats[i], 76.0F, look);
    }
    check.ppg = &Mark(head, "ppg", kPulseSeat, 64.0F, look);

    GameObject& column{Column(panel, look)};
    GameObject& desc{Row(column, "Description", 0.0F, look.S(128.0F))};
    look.Label(desc, "UI_SensorContactCheckDesc", 24, W::Muted, engine::TextAnchor::UpperLeft);
    GameObject& vitals{Row(column, "Vitals", look.S(150.0F), look.S(150.0F))};
    check.heartRateValue =
        &VitalCard(vitals, "heartRate", 0.0F, 0.5F, FitCheckScreen::kHeartPicture, "UI_HeartRateBpm", look);
    check.oxygenLevelValue =
        &VitalCard(vitals, "oxygenLevel", 0.5F, 1.0F, FitCheckScreen::kOxygenPicture, "UI_SpO2", look);
    // The height of 216 is that of the three legend rows: they start at 0, 76 and 152, and the
    // last is 64 high.
    GameObject& legend{Row(column, "Legend", look.S(332.0F), look.S(216.0F))};
    LegendRow(legend, "goodQualityRef", 0.0F, FitCheckScreen::kGoodMarkPicture, W::PaletteColor(Colors::Green),
              "UI_GoodContact", &check.goodQualityRef, look);
    LegendRow(legend, "badQualityRef", look.S(76.0F), FitCheckScreen::kBadMarkPicture, W::PaletteColor(Colors::Red),
              "UI_PoorContact", &check.badQualityRef, look);
    LegendRow(legend, "notConnectedRef", look.S(152.0F), FitCheckScreen::kIdleMarkPicture,
              W::PaletteColor(Colors::DarkGray), "UI_NotConnected", nullptr, look);

    // Placed on the panel and not in the column, so it keeps to the screen's lower right corner
    // whatever the column holds. It starts hidden, and the check gets the reference to bring it
    // up.
    engine::Button& next{look.TextButton(panel, "nextButton", "UI_Next", true)};
    DevicesLook::Pin(next.gameObject(), 1.0F, 0.0F, look.S(360.0F), look.S(104.0F), -kMargin, kMargin);
    next.gameObject().SetActive(false);
    check.nextButton = &next;
}

// Fills the impedance stage's fields of the check. The head card is a second copy with its own
// marks and opacity group, so the two stages can be changed independently.
void ImpedanceStage(GameObject& root, SignalQualityCheck& check, const DevicesLook& look) {
    GameObject& panel{StagePanel(root, "signalQualityCheckPanel", "UI_SignalQualityCheck", "backButton_graph",
                                 check.backButton_graph, look)};
    check.signalQualityCheckPanel = &panel;
    GameObject& layout{HeadCard(panel, check.signalQuality_kvImage, look)};
    check.signalQualityCheckLayout = &layout;
    GameObject& head{*layout.FindChild("Head")};
    for (std::size_t i{0}; i < 4; ++i) {
        check.indicatorMarks[i] = &Mark(head, std::string{"Mark"} + kChannelNames[i], kSeats[i], 76.0F, look);
    }
    // The pulse sensor takes no part in this stage: its seat shows what it is, in a colour that is no state.
    Mark(head, "ppg", kPulseSeat, 48.0F, look).sprite = FitCheckScreen::kHeartPicture;

    GameObject& column{Column(panel, look)};
    GameObject& desc{Row(column, "Description", 0.0F, look.S(128.0F))};
    look.Label(desc, "UI_SignalQualityCheckInfo", 24, W::Muted, engine::TextAnchor::UpperLeft);
    // The electrodes from the wearer's left to right, as they sit on the head.
    const float rowHeight{look.S(92.0F)};
    // Counts rows downwards while `i` runs from 3 to 0, so the Left electrode is on top and the
    // Right one at the bottom. The bars and values are still stored under `i`, so the check works
    // in channel order and need not know the order on screen.
    for (std::size_t n{0}; n < 4; ++n) {
        const std::size_t i{3 - n};
        // rowHeight is already scaled and must not go through S() again. Rows start at 150, 256,
        // 362 and 468, a step of 92 + 14; on the phone the first is at 187.5 and the step is
        // 132.5.
        GameObject& row{Row(column, std::string{"Electrode"} + kChannelNames[i],
                            look.S(150.0F) + static_cast<float>(n) * (rowHeight + look.S(14.0F)), rowHeight)};
        W::AddImage(row, W::Panel, look.S(24.0F)).raycastTarget = false;
        GameObject& name{W::Child(row, "Name")};
        DevicesLook::Anchor(name, 0.0F, 0.0F, 0.36F, 1.0F, look.S(24.0F), look.S(8.0F));
        look.Label(name, kChannelKeys[i], 24, W::Ink);
        GameObject& bar{W::Child(row, "gradientIndicator")};
        // The right inset of 190 keeps the bar off the number and its unit. The insets of 34 above
        // and below leave a bar 92 - 68 = 24 units high.
        DevicesLook::Anchor(bar, 0.36F, 0.0F, 1.0F, 1.0F, 0.0F, look.S(190.0F), look.S(34.0F), look.S(34.0F));
        engine::Image& gradient{W::AddImage(bar, engine::Color::white, look.S(12.0F))};
        gradient.raycastTarget = false;
        gradient.gradient.enabled = true;
        gradient.gradient.direction = engine::GradientDirection::Horizontal;
        // Both ends get the same grey, so the bar looks plain until the check gives it other
        // colours.
        gradient.gradient.from = W::PaletteColor(Colors::DarkGray);
        gradient.gradient.to = W::PaletteColor(Colors::DarkGray);
        check.gradientIndicators[i] = &gradient;
        GameObject& value{W::Child(row, "ohmsValue")};
        // Counted from the row's right edge, the unit takes 8 to 68, the number 72 to 182, and the
        // bar stops at 190. Widening one of them means shifting the others.
        DevicesLook::Pin(value, 1.0F, 0.5F, look.S(110.0F), rowHeight, -look.S(72.0F));
        engine::Text& valueText{look.Plain(value, 30, W::Ink, engine::TextAnchor::MiddleRight, true)};
        valueText.SetText("-");
        check.ohmsValues[i] = &valueText;
        GameObject& unit{W::Child(row, "Unit")};
        DevicesLook::Pin(unit, 1.0F, 0.5F, look.S(60.0F), rowHeight, -look.S(8.0F));
        // Set as plain text because the unit is the same in each language and has no key.
        look.Plain(unit, 22, W::Muted).SetText("k\u03A9");
    }
    // Starts where a fifth electrode row would, at 150 + 4 * 106 = 574, so it moves along when the
    // row height or gap changes in both formulas.
    GameObject& warning{
        Row(column, "middleIndicator", look.S(150.0F) + 4.0F * (rowHeight + look.S(14.0F)), look.S(88.0F))};
    GameObject& icon{W::Child(warning, "Icon")};
    DevicesLook::Pin(icon, 0.0F, 0.5F, look.S(48.0F), look.S(48.0F), look.S(8.0F));
    DevicesLook::Picture(icon, FitCheckScreen::kWarningPicture, W::PaletteColor(Colors::YellowOrange));
    GameObject& label{W::Child(warning, "Label")};
    DevicesLook::Anchor(label, 0.0F, 0.0F, 1.0F, 1.0F, look.S(76.0F));
    look.Label(label, "UI_SignalQualityWarning", 22, W::PaletteColor(Colors::YellowOrange));
    warning.SetActive(false);
    check.middleIndicator = &warning;

    engine::Button& done{look.TextButton(panel, "doneButton", "UI_Done", true)};
    DevicesLook::Pin(done.gameObject(), 1.0F, 0.0F, look.S(360.0F), look.S(104.0F), -kMargin, kMargin);
    done.gameObject().SetActive(false);
    check.doneButton = &done;
}

// A pop-up of the check: a dimmed backdrop that takes every tap, with a card holding a picture, a title and a
// message; returns the card. Hidden at first.
GameObject& Popup(GameObject& root, const std::string& name, const char* picture, const char* titleKey,
                  const DevicesLook& look, float height) {
    // The object named here is the backdrop with the fade, but the card is what comes back,
    // because callers add their content to it. They reach the whole pop-up through the card's
    // parent(). A null `titleKey` gives a pop-up without a title and with a lower picture.
    GameObject& popup{W::Child(root, name)};
    popup.GetComponent<RectTransform>()->StretchToParent();
    W::AddImage(popup, engine::Color{0.0F, 0.0F, 0.0F, 0.6F});
    Fading(popup, 0.25F);
    GameObject& card{W::Child(popup, "Card")};
    DevicesLook::Pin(card, 0.5F, 0.5F, look.S(900.0F), look.S(height));
    W::AddImage(card, W::Panel, look.S(36.0F));
    GameObject& image{W::Child(card, "Picture")};
    // With a title the picture ends at 40 + 200 = 240, just above the title at 256. Without one it
    // ends at 40 + 150 = 190, which leaves room for a message at 224.
    DevicesLook::Pin(image, 0.5F, 1.0F, look.S(320.0F), look.S(titleKey != nullptr ? 200.0F : 150.0F), 0.0F,
                     -look.S(40.0F));
    DevicesLook::Picture(image, picture);
    if (titleKey != nullptr) {
        GameObject& title{W::Child(card, "Title")};
        W::PlaceTopStretch(title, look.S(48.0F), look.S(48.0F), look.S(256.0F), look.S(56.0F));
        look.Label(title, titleKey, 30, W::Ink, engine::TextAnchor::MiddleCenter, true);
    }
    popup.SetActive(false);
    return card;
}

// `top` and `bottom` are unscaled insets from the card's edges. In the 680-unit cards, 324 clears
// the title, which ends at 312, and 152 clears the answer buttons, which reach up to 40 + 96 =
// 136; 204 units remain for the text.
engine::Text& Message(GameObject& card, const char* key, float top, float bottom, const DevicesLook& look) {
    GameObject& message{W::Child(card, "Message")};
    DevicesLook::Anchor(message, 0.0F, 0.0F, 1.0F, 1.0F, look.S(56.0F), look.S(56.0F), look.S(top), look.S(bottom));
    return look.Label(message, key, 24, W::Muted, engine::TextAnchor::UpperCenter);
}

// An answer button of a pop-up, at a point of the card's bottom edge.
engine::Button& Answer(GameObject& card, const std::string& name, const char* key, bool primary, float x,
                       const DevicesLook& look) {
    // The bottom-centre pivot makes `x` the middle of the button. On the 900-unit card, 0.3 and
    // 0.7 give buttons from 100 to 440 and from 460 to 800, with 20 units between them.
    engine::Button& button{look.TextButton(card, name, key, primary)};
    DevicesLook::Pin(button.gameObject(), x, 0.0F, look.S(340.0F), look.S(96.0F), 0.0F, look.S(40.0F));
    button.gameObject().GetComponent<RectTransform>()->pivot = Vector2{0.5F, 0.0F};
    return button;
}

// Called after both stages so that the pop-ups come later under the root and lie over the panels.
void Popups(GameObject& root, SignalQualityCheck& check, const DevicesLook& look) {
    GameObject& wait{Popup(root, "pleaseWaitPopup", FitCheckScreen::kPleaseWaitPicture, nullptr, look, 360.0F)};
    Message(wait, "Popup_PleaseWait", 224.0F, 40.0F, look);
    // The ring turns about its centre while the check waits for the headband.
    GameObject& ring{*wait.FindChild("Picture")};
    auto& ringRect{*ring.GetComponent<RectTransform>()};
    ringRect.pivot = Vector2{0.5F, 0.5F};
    // Moving the pivot from the top edge to the centre would shift the picture up by half its
    // height, so the position is lowered by that much: -40 - 75 = -115. Without this the ring
    // would sit too high in the card.
    ringRect.anchoredPosition = Vector2{0.0F, ringRect.anchoredPosition.y - ringRect.sizeDelta.y / 2.0F};
    ring.AddComponent<RotatingObject>()->rotationEuler = engine::Vector3{0.0F, 0.0F, -240.0F};
    // The check gets the pop-up with its backdrop, not the card; switching the card alone would
    // leave the dimmed backdrop in place.
    check.pleaseWaitPopup = wait.parent();

    const struct {
        const char* name;
        const char* picture;
        const char* title;
        const char* message;
        engine::WeakRef<GameObject>* field;
    } advice[] = {
        {"contactCheckPopup", FitCheckScreen::kAdjustBandPicture, "UI_ContactCheckTitle", "UI_ContactCheckDesc",
         &check.contactCheckPopup},
        {"contactUsPopup", FitCheckScreen::kContactUsPicture, "UI_ContactUsTitle", "UI_ContactUsDesc",
         &check.contactUsPopup},
    };
    // These two pop-ups have nothing to decide, so their OK button is wired here and simply closes
    // them. The check holds just the pop-up, not the button.
    for (const auto& a : advice) {
        GameObject& card{Popup(root, a.name, a.picture, a.title, look, 680.0F)};
        Message(card, a.message, 324.0F, 152.0F, look);
        engine::Button& ok{Answer(card, "okButton", "UI_OK", true, 0.5F, look)};
        GameObject* popup{card.parent()};
        *a.field = popup;
        // The listener copies a weak reference, as the loop's locals are gone when the button is
        // tapped, and a pop-up destroyed in the meantime is then skipped. Closing goes through the
        // UIObject, which carries the fade-out settings.
        const engine::WeakRef<UIObject> fade{popup->GetComponent<UIObject>()};
        ok.onClick.AddPersistentListener([fade] {
            if (UIObject* panel = fade.get()) {
                panel->SetActive(false);
            }
        });
    }

    GameObject& quality{
        Popup(root, "signalQualityCheckPopup", FitCheckScreen::kWeakSignalPicture, "UI_WeakSignalTitle", look, 680.0F)};
    check.signalQualityCheckPopup = quality.parent();
    // The text is kept in the check so that the advice can change. The key is handed over as a
    // bare pointer, so kAdviceKey must end with a null character.
    check.signalQualityCheckDesc = &Message(quality, SignalQualityCheck::kAdviceKey.data(), 324.0F, 152.0F, look);
    // No listener is added to these three buttons here; the check receives them as fields. OK
    // spans 280 to 620 and overlaps both Retry and Proceed, so it must not be visible together
    // with them. The pop-up therefore starts with OK alone.
    check.okButton = &Answer(quality, "okButton", "UI_OK", true, 0.5F, look);
    check.retryButton = &Answer(quality, "retryButton", "UI_Retry", false, 0.3F, look);
    check.proceedButton = &Answer(quality, "proceedButton", "UI_ProceedAnyway", true, 0.7F, look);
    check.retryButton->gameObject().SetActive(false);
    check.proceedButton->gameObject().SetActive(false);
}

}  // namespace

// The root stays active and just the panels and pop-ups below it are switched off, so the check's
// component is not on a hidden object. The order of the three builders is also the stacking order,
// with the pop-ups last.
SignalQualityCheck& FitCheckScreen::Build(GameObject& canvas, const Options& options) {
    // On the phone a 104-unit button becomes 130 units high, and type of size 22 becomes 28,
    // rounded from 27.5.
    const DevicesLook look{options.phone ? 1.25F : 1.0F};
    GameObject& root{W::Child(canvas, "SignalQualityCheck")};
    root.GetComponent<RectTransform>()->StretchToParent();
    auto& check{*root.AddComponent<SignalQualityCheck>()};
    check.greenColor = W::PaletteColor(Colors::Green);
    check.redColor = W::PaletteColor(Colors::Red);
    check.darkGreyColor = W::PaletteColor(Colors::DarkGray);
    check.greenGradientColor1 = W::PaletteColor(Colors::Green);
    check.greenGradientColor2 = W::PaletteColor(Colors::BrightGreen);
    check.redGradientColor1 = W::PaletteColor(Colors::Red);
    check.redGradientColor2 = W::PaletteColor(Colors::Orange);
    check.goodSignalSprite = kGoodMarkPicture;
    check.badSignalSprite = kBadMarkPicture;
    check.idleSignalSprite = kIdleMarkPicture;
    check.showOhmsValue = true;
    ContactStage(root, check, look);
    ImpedanceStage(root, check, look);
    Popups(root, check, look);
    SignalAutomation::Install();
    return check;
}

// Both hooks hold the check weakly, so the page may outlive it: the question then answers false
// and the toggle does nothing. The enabled flag is read at each call, so a change made after
// connecting still counts. Connecting again replaces the former hooks.
void FitCheckScreen::Connect(KelvaraAddDevice& page, SignalQualityCheck& check) {
    const engine::WeakRef<SignalQualityCheck> weak{&check};
    page.signalQualityCheckEnabled = [weak] {
        const SignalQualityCheck* c{weak.get()};
        return c != nullptr && c->enableSignalQualityCheck;
    };
    page.toggleSensorContactCheckPanel = [weak](bool on) {
        if (SignalQualityCheck* c = weak.get()) {
            c->ToggleSensorContactCheckPanel(on);
        }
    };
}
