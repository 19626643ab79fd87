/*
 * Provides the helpers that place and dress the devices screen's objects, and the card makers
 * built from them. The DevicesLook methods set a rect or add a text, picture or button; MakeCard
 * combines them into one card and hands its pieces to the DeviceButton on it. SetCardTemplates
 * stores two makers in the menu, one for saved and one for scanned cards, so cards can be made
 * after the screen's builder has returned.
 */
#include "scenes/DevicesScreenParts.h"

#include "connection/DeviceButton.h"
#include "connection/KelvaraMenu.h"
#include "engine/core/BuildScope.h"
#include "engine/gui/Animator.h"
#include "engine/gui/LayoutElement.h"
#include "engine/gui/RectTransform.h"
#include "scenes/DevicesScreen.h"
#include "ui/AnimationCurve.h"
#include "ui/UIObject.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using W = ShellWidgets;

// Insets are positive inwards on all four sides, which is why right and top are negated for the
// upper offset: a right inset of 48 becomes an offset of -48. The anchors go first because the
// offsets are measured from them.
RectTransform& DevicesLook::Anchor(GameObject& object, float xMin, float yMin, float xMax, float yMax, float left,
                                   float right, float top, float bottom) {
    auto& rect{*object.GetComponent<RectTransform>()};
    rect.anchorMin = Vector2{xMin, yMin};
    rect.anchorMax = Vector2{xMax, yMax};
    rect.pivot = Vector2{0.5F, 0.5F};
    rect.SetOffsetMin(Vector2{left, bottom});
    rect.SetOffsetMax(Vector2{-right, -top});
    return rect;
}

// One point serves as anchor and pivot, so x = 1 holds the object's right edge to the parent's
// right edge. dx and dy run right and up, so an inset from the right or the top is negative.
RectTransform& DevicesLook::Pin(GameObject& object, float x, float y, float width, float height, float dx, float dy) {
    auto& rect{*object.GetComponent<RectTransform>()};
    rect.anchorMin = Vector2{x, y};
    rect.anchorMax = Vector2{x, y};
    rect.pivot = Vector2{x, y};
    rect.anchoredPosition = Vector2{dx, dy};
    rect.sizeDelta = Vector2{width, height};
    return rect;
}

// For text that comes from a localization key; Plain is for text that code fills in, such as a
// device name. AddLabel has to put the Text on the object first, because the component is then
// used without a check.
engine::Text& DevicesLook::Label(GameObject& object, const std::string& key, int size, const Color& color,
                                 engine::TextAnchor alignment, bool bold) const {
    W::AddLabel(object, key, Type(size), color, alignment);
    engine::Text& text{*object.GetComponent<engine::Text>()};
    text.SetFontStyle(bold ? engine::FontStyle::Bold : engine::FontStyle::Normal);
    text.SetLineSpacing(1.1F);
    return text;
}

engine::Text& DevicesLook::Plain(GameObject& object, int size, const Color& color, engine::TextAnchor alignment,
                                 bool bold) const {
    engine::Text& text{W::AddText(object, {}, Type(size), color, alignment)};
    text.SetFontStyle(bold ? engine::FontStyle::Bold : engine::FontStyle::Normal);
    return text;
}

engine::Image& DevicesLook::Picture(GameObject& object, const char* sprite, const Color& color) {
    engine::Image& image{W::AddImage(object, color)};
    image.sprite = sprite;
    image.preserveAspect = true;
    image.raycastTarget = false;
    return image;
}

// Relies on AddButton naming its child Label, which is found by that name and used without a
// check. The caller sets the button's place and size.
engine::Button& DevicesLook::TextButton(GameObject& parent, const std::string& name, const std::string& key,
                                        bool primary) const {
    engine::Button& button{W::AddButton(parent, name, primary ? W::Accent : W::PanelLight, S(40.0F))};
    GameObject& caption{*button.gameObject().FindChild("Label")};
    caption.GetComponent<RectTransform>()->StretchToParent(S(20.0F), S(20.0F), 0.0F, 0.0F);
    Label(caption, key, 26, W::Ink, engine::TextAnchor::MiddleCenter, true);
    return button;
}

// Turns the button's Label child into the picture's holder. The inset of 18 at each side leaves a
// 52 picture in an 88 button and a 36 one in a 72 button, before scaling.
engine::Button& DevicesLook::IconButton(GameObject& parent, const std::string& name, const char* sprite) const {
    engine::Button& button{W::AddButton(parent, name, W::Panel, S(44.0F))};
    GameObject& icon{*button.gameObject().FindChild("Label")};
    icon.GetComponent<RectTransform>()->StretchToParent(S(18.0F), S(18.0F), S(18.0F), S(18.0F));
    Picture(icon, sprite, W::Ink);
    return button;
}

namespace {

// Not scaled; in the saved list the layout group sets the width instead.
constexpr float kCardWidth{600.0F};

// One card: the headband picture, the title, the status dot and word; a saved card also the date and time of
// its last connection, the forget cross and the details shown while it is expanded.
DeviceButton* MakeCard(GameObject& parent, const DevicesLook& look, bool saved, KelvaraMenu* menu,
                       GameObject* dashboard) {
    const engine::BuildScope build;
    const float collapsed{look.S(saved ? 150.0F : 132.0F)};
    GameObject& object{W::Child(parent, saved ? "SavedDeviceButton" : "DeviceButton")};
    object.GetComponent<RectTransform>()->sizeDelta = Vector2{kCardWidth, collapsed};
    auto* element = object.AddComponent<engine::LayoutElement>();
    element->preferredHeight = collapsed;
    element->minHeight = collapsed;
    engine::Image& background{W::AddImage(object, W::Panel, look.S(28.0F))};
    auto* card = object.AddComponent<DeviceButton>();
    card->collapsedHeight = collapsed;
    // Before scaling, 300 holds the 150 of the closed card, the 130 high details and 20 to spare.
    card->expandedHeight = look.S(300.0F);
    auto* tap = object.AddComponent<engine::Button>();
    tap->targetGraphic = &background;
    card->button = tap;

    // The two pictures, of which the headband's version shows one.
    const float pictureSize{look.S(96.0F)};
    GameObject& kv1{W::Child(object, "KV1")};
    // Centred in the collapsed height, not in the card's current one, so it stays put when the
    // card expands: (150 - 96) / 2 = 27 from the top on a saved card, 18 on a scanned one.
    W::Place(kv1, look.S(24.0F), (collapsed - pictureSize) / 2.0F, pictureSize, pictureSize);
    DevicesLook::Picture(kv1, DevicesScreen::kKelvara1Picture);
    GameObject& kv2{W::Child(object, "KV2")};
    W::Place(kv2, look.S(24.0F), (collapsed - pictureSize) / 2.0F, pictureSize, pictureSize);
    DevicesLook::Picture(kv2, DevicesScreen::kKelvara2Picture);
    kv2.SetActive(false);
    card->kv1 = &kv1;
    card->kv2 = &kv2;

    const float textLeft{look.S(144.0F)};
    // Keeps the texts off the date lines, which reach 112 + 200 = 312 in from the right; a scanned
    // card has none and needs only the margin.
    const float rightReserve{saved ? look.S(320.0F) : look.S(24.0F)};
    GameObject& title{W::Child(object, "Title")};
    W::PlaceTopStretch(title, textLeft, rightReserve, look.S(18.0F), look.S(54.0F));
    card->deviceName = &look.Plain(title, 30, W::Ink, engine::TextAnchor::MiddleLeft, true);

    GameObject& dot{W::Child(object, "StatusDot")};
    W::Place(dot, textLeft, look.S(84.0F), look.S(24.0F), look.S(24.0F));
    engine::Image& dotImage{W::AddImage(dot, W::PaletteColor(UIReference::Colors::Gray))};
    dotImage.raycastTarget = false;
    dotImage.preserveAspect = true;
    dotImage.sprite = "pictures/ui/dot.svg";
    card->connectionStatusUI = &dotImage;
    card->oneDotSprite = "pictures/ui/dot.svg";
    card->multipleDotSprite = DevicesScreen::kConnectingDotsPicture;

    GameObject& status{W::Child(object, "StatusText")};
    W::PlaceTopStretch(status, textLeft + look.S(38.0F), rightReserve, look.S(72.0F), look.S(48.0F));
    card->connectionStatusText = &look.Plain(status, 24, W::PaletteColor(UIReference::Colors::LightGray));

    // A scanned card gets none of what follows, so its DeviceButton keeps its own defaults for the
    // close button, date, time, details and line.
    if (saved) {
        // Date and time of the last connection, in two small lines left of the forget cross.
        for (const char* name : {"DateSaved", "TimeSaved"}) {
            GameObject& line{W::Child(object, name)};
            auto& rect{*line.GetComponent<RectTransform>()};
            rect.anchorMin = Vector2{1.0F, 1.0F};
            rect.anchorMax = Vector2{1.0F, 1.0F};
            rect.pivot = Vector2{1.0F, 1.0F};
            const bool date{std::string{name} == "DateSaved"};
            // The inset of 112 is the cross's 20 margin, its 72 width and a 20 gap.
            rect.anchoredPosition = Vector2{-look.S(112.0F), -look.S(date ? 30.0F : 76.0F)};
            rect.sizeDelta = Vector2{look.S(200.0F), look.S(40.0F)};
            engine::Text& text{
                look.Plain(line, 21, W::PaletteColor(UIReference::Colors::LightGray), engine::TextAnchor::MiddleRight)};
            (date ? card->dateSavedUI : card->timeSavedUI) = &text;
        }

        engine::Button& close{look.IconButton(object, "CloseButton", "pictures/ui/close.svg")};
        auto& closeRect{*close.gameObject().GetComponent<RectTransform>()};
        closeRect.anchorMin = Vector2{1.0F, 1.0F};
        closeRect.anchorMax = Vector2{1.0F, 1.0F};
        closeRect.pivot = Vector2{1.0F, 1.0F};
        // Worked out from the collapsed height and the top edge, so the cross doesn't move when
        // the card expands: (150 - 72) / 2 = 39.
        closeRect.anchoredPosition = Vector2{-look.S(20.0F), -(collapsed - look.S(72.0F)) / 2.0F};
        closeRect.sizeDelta = Vector2{look.S(72.0F), look.S(72.0F)};
        auto* animator = close.gameObject().AddComponent<engine::Animator>();
        // The cross grows while its question is open and shrinks back after the answer.
        const engine::Vector3 normal{1.0F, 1.0F, 1.0F};
        const engine::Vector3 grown{1.15F, 1.15F, 1.0F};
        animator->AddState(DeviceButton::kOpenedState, engine::AnimationClip::Scale(normal, grown, 0.2F));
        animator->AddState(DeviceButton::kClosedState, engine::AnimationClip::Scale(grown, normal, 0.2F));
        card->closeButton = &close;

        // The details, shown while the card is expanded: the generation and the way to the dashboard.
        GameObject& details{W::Child(object, "Details")};
        // Starts right below the collapsed part, so it lies outside the card until the card's
        // height grows.
        W::PlaceTopStretch(details, look.S(24.0F), look.S(24.0F), collapsed, look.S(130.0F));
        auto* fade = details.AddComponent<UIObject>();
        fade->onEnableTransition = {UIObject::Transition::FADE};
        fade->onEnableTransitionDuration = 0.3F;
        fade->onDisableTransition = {UIObject::Transition::FADE};
        fade->onDisableTransitionDuration = 0.2F;
        fade->transitionAnimCurve = AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);
        GameObject& generation{W::Child(details, "Generation")};
        // The details are already inset by 24, so it is taken off to line the text up with the
        // title; 460 on the right clears the 420 wide button by 40.
        W::PlaceTopStretch(generation, textLeft - look.S(24.0F), look.S(460.0F), look.S(20.0F), look.S(80.0F));
        look.Label(generation, "UI_ConnectedKelvaraDesc", 22, W::PaletteColor(UIReference::Colors::LightGray));
        engine::Button& open{look.TextButton(details, "openDashboardButton", "UI_OpenDashboard", true)};
        auto& openRect{*open.gameObject().GetComponent<RectTransform>()};
        openRect.anchorMin = Vector2{1.0F, 0.5F};
        openRect.anchorMax = Vector2{1.0F, 0.5F};
        openRect.pivot = Vector2{1.0F, 0.5F};
        openRect.anchoredPosition = Vector2{0.0F, 0.0F};
        openRect.sizeDelta = Vector2{look.S(420.0F), look.S(88.0F)};
        const engine::WeakRef<KelvaraMenu> weakMenu{menu};
        const engine::WeakRef<GameObject> target{dashboard};
        // The listener may outlive the menu or the dashboard, so it holds both weakly. Without the
        // menu nothing happens; without the dashboard GoToGraph is called with null.
        open.onClick.AddPersistentListener([weakMenu, target] {
            if (KelvaraMenu* owner = weakMenu.get()) {
                owner->GoToGraph(target.get());
            }
        });
        details.SetActive(false);
        card->connectionStatusObject = &details;

        GameObject& line{W::Child(object, "Line")};
        auto& lineRect{*line.GetComponent<RectTransform>()};
        lineRect.anchorMin = Vector2{0.0F, 0.0F};
        lineRect.anchorMax = Vector2{1.0F, 0.0F};
        lineRect.pivot = Vector2{0.5F, 0.0F};
        // Held to the card's bottom edge, so the 2 high line follows it down as the card grows.
        lineRect.SetOffsetMin(Vector2{look.S(28.0F), 0.0F});
        lineRect.SetOffsetMax(Vector2{-look.S(28.0F), look.S(2.0F)});
        W::AddImage(line, W::PanelLight).raycastTarget = false;
        card->line = line.AddComponent<UIObject>();
    }
    return card;
}

}  // namespace

// The makers are kept in the menu itself, so they refer to it weakly. look is captured by copy
// because Build's own is a local that is gone when cards are made later. Scanned cards pass null
// for menu and dashboard, which MakeCard reads only for saved ones.
void SetCardTemplates(KelvaraMenu& menu, const DevicesLook& look, GameObject* dashboard) {
    const engine::WeakRef<KelvaraMenu> weakMenu{menu};
    const engine::WeakRef<GameObject> target{dashboard};
    menu.savedCardTemplate = [look, weakMenu, target](GameObject& parent) {
        return MakeCard(parent, look, true, weakMenu.get(), target.get());
    };
    menu.scannedCardTemplate = [look](GameObject& parent) { return MakeCard(parent, look, false, nullptr, nullptr); };
}
