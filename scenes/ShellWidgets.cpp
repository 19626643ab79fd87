/*
 * Builds interface objects from small steps: create a child with a rect transform, place it
 * through its anchors, then add an image, a text or a button. The larger helpers are made of the
 * smaller ones, so a change to Child, AddImage or AddText also reaches labels and buttons. Both
 * Canvas versions differ only in where the object is created and share SetUpCanvas. Fixed colours
 * come from the build looks, while PaletteColor asks the live palette first.
 */
#include "scenes/ShellWidgets.h"

#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasScaler.h"
#include "localization/LocalizeText.h"
#include "ui/UIBuildLooks.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

const Color ShellWidgets::Background{UIBuildLooks::Backdrop};
const Color ShellWidgets::Panel{UIBuildLooks::Surface};
const Color ShellWidgets::PanelLight{UIBuildLooks::Track};
const Color ShellWidgets::Accent{UIBuildLooks::Accent};
const Color ShellWidgets::Ink{UIBuildLooks::Ink};
const Color ShellWidgets::Muted{Color::FromRgba8(150, 160, 178)};

namespace {

// The object's rect transform, added when it has none yet.
RectTransform* RectOf(GameObject& object) {
    auto* rt = object.GetComponent<RectTransform>();
    if (rt == nullptr) {
        rt = object.AddComponent<RectTransform>();
    }
    return rt;
}

}  // namespace

GameObject& ShellWidgets::Child(GameObject& parent, std::string name) {
    GameObject* object{GameObject::Create(std::move(name), &parent)};
    RectOf(*object);
    return *object;
}

RectTransform& ShellWidgets::Place(GameObject& object, float left, float top, float width, float height) {
    auto* rt = RectOf(object);
    rt->anchorMin = Vector2{0.0F, 1.0F};
    rt->anchorMax = Vector2{0.0F, 1.0F};
    rt->pivot = Vector2{0.0F, 1.0F};
    // Anchored positions grow upwards, so the distance from the top is negated: left 40 and top
    // 100 give (40, -100).
    rt->anchoredPosition = Vector2{left, -top};
    rt->sizeDelta = Vector2{width, height};
    return *rt;
}

RectTransform& ShellWidgets::PlaceTopStretch(GameObject& object, float left, float right, float top, float height) {
    auto* rt = RectOf(object);
    rt->anchorMin = Vector2{0.0F, 1.0F};
    rt->anchorMax = Vector2{1.0F, 1.0F};
    rt->pivot = Vector2{0.0F, 1.0F};
    rt->anchoredPosition = Vector2{left, -top};
    // With the anchors on both side edges this width is added to the parent's: insets of 40 and 60
    // give -100, so a parent 1920 wide leaves 1820.
    rt->sizeDelta = Vector2{-(left + right), height};
    return *rt;
}

engine::Image& ShellWidgets::AddImage(GameObject& object, const Color& color, float cornerRadius) {
    auto* image = object.AddComponent<engine::Image>();
    image->color = color;
    image->cornerRadius = cornerRadius;
    return *image;
}

engine::Text& ShellWidgets::AddText(GameObject& object, std::string text, int size, const Color& color,
                                    engine::TextAnchor alignment) {
    auto* t = object.AddComponent<engine::Text>();
    t->SetText(std::move(text));
    t->SetFontSize(size);
    t->color = color;
    t->alignment = alignment;
    // The text takes no pointer hits, so a tap on a button's label reaches the button.
    t->raycastTarget = false;
    return *t;
}

LocalizeText& ShellWidgets::AddLabel(GameObject& object, std::string key, int size, const Color& color,
                                     engine::TextAnchor alignment) {
    // The key is copied here because it is moved into the label below; it also serves as the first
    // text.
    AddText(object, key, size, color, alignment);
    auto* label = object.AddComponent<LocalizeText>();
    label->messageKey = std::move(key);
    return *label;
}

engine::Button& ShellWidgets::AddButton(GameObject& parent, std::string name, const Color& color, float cornerRadius) {
    GameObject& object{Child(parent, std::move(name))};
    engine::Image& background{AddImage(object, color, cornerRadius)};
    auto* button = object.AddComponent<engine::Button>();
    button->targetGraphic = &background;
    // Only the rect is made here; the text itself still has to be added to this child, with
    // AddText or AddLabel.
    GameObject& label{Child(object, "Label")};
    label.GetComponent<RectTransform>()->StretchToParent(16.0F, 16.0F, 0.0F, 0.0F);
    return *button;
}

GameObject& ShellWidgets::Canvas(engine::Scene& scene, std::string name, int sortingOrder) {
    return SetUpCanvas(*GameObject::Create(std::move(name), scene), sortingOrder);
}

GameObject& ShellWidgets::Canvas(GameObject& parent, std::string name, int sortingOrder) {
    return SetUpCanvas(*GameObject::Create(std::move(name), &parent), sortingOrder);
}

GameObject& ShellWidgets::SetUpCanvas(GameObject& object, int sortingOrder) {
    GameObject* canvasObject{&object};
    canvasObject->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = Vector2{1920.0F, 1200.0F};
    // A match of 1 scales by height alone, so the canvas is 1200 units high on every screen and
    // its width varies: 2400 x 1080 pixels give a scale of 0.9 and about 2667 units.
    scaler->matchWidthOrHeight = 1.0F;
    return *canvasObject;
}

Color ShellWidgets::PaletteColor(UIReference::Colors color) {
    if (const UIReference* palette = UIReference::instance()) {
        return palette->GetColor(color);
    }
    // The enum's value is the index, so the default palette must keep the order of Colors.
    return UIReference::DefaultPalette()[static_cast<std::size_t>(color)];
}
