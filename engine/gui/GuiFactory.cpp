/*
 * Assembles GUI objects in layers: one helper makes a game object with a rect transform,
 * CreateObject puts it under a parent on the parent's layer, and CreateText and CreateImage add
 * one graphic to that. The control builders combine these pieces, then point the control
 * component's fields at the finished parts. Pointer input relies on that shape: a press lands on a
 * child graphic and its handler is looked up through the parents, so the control sits on the root
 * object of its parts. No state is kept between calls.
 */
#include "engine/gui/GuiFactory.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/gui/Button.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasScaler.h"
#include "engine/gui/ContentSizeFitter.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/Image.h"
#include "engine/gui/InputField.h"
#include "engine/gui/Mask.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/ScrollRect.h"
#include "engine/gui/Slider.h"
#include "engine/gui/Text.h"
#include "engine/gui/Toggle.h"

namespace engine {

namespace {

// A null parent makes a root object, which only CreateCanvas asks for. The layer is left alone
// here, so each caller has to set it.
RectTransform& NewRect(std::string name, GameObject* parent, Vector2 size) {
    GameObject* object{GameObject::Create(std::move(name), parent)};
    RectTransform* rect{object->AddComponent<RectTransform>()};
    rect->sizeDelta = size;
    return *rect;
}

// With its raycast off, a press over the words lands on the graphic behind them. CreateToggle
// turns it back on.
Text& Label(GameObject& parent, std::string text, int fontSize, TextAnchor alignment) {
    Text& label{GuiFactory::CreateText(parent, "Label", std::move(text), fontSize)};
    label.alignment = alignment;
    label.raycastTarget = false;
    label.rectTransform().StretchToParent();
    return label;
}

}  // namespace

Canvas& GuiFactory::CreateCanvas(std::string name, Vector2 referenceResolution, float matchWidthOrHeight) {
    // This size holds only until the first layout, which resizes a root canvas to the screen size
    // divided by its scale factor.
    RectTransform& rect{NewRect(std::move(name), nullptr, referenceResolution)};
    GameObject& object{rect.gameObject()};
    object.SetLayer(5);
    CanvasScaler* scaler{object.AddComponent<CanvasScaler>()};
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = referenceResolution;
    scaler->matchWidthOrHeight = matchWidthOrHeight;
    return *object.AddComponent<Canvas>();
}

RectTransform& GuiFactory::CreateObject(std::string name, GameObject& parent, Vector2 size) {
    RectTransform& rect{NewRect(std::move(name), &parent, size)};
    // Drawing tests each object's own layer, so a child left on a different one could stay hidden
    // while its parent shows.
    rect.gameObject().SetLayer(parent.layer());
    return rect;
}

Text& GuiFactory::CreateText(GameObject& parent, std::string name, std::string text, int fontSize, Color color) {
    RectTransform& rect{CreateObject(std::move(name), parent, Vector2{160.0F, 30.0F})};
    Text* element{rect.gameObject().AddComponent<Text>()};
    element->SetText(std::move(text));
    element->SetFontSize(fontSize);
    element->color = color;
    return *element;
}

Image& GuiFactory::CreateImage(GameObject& parent, std::string name, Sprite sprite, Color color) {
    RectTransform& rect{CreateObject(std::move(name), parent)};
    Image* image{rect.gameObject().AddComponent<Image>()};
    image->sprite = std::move(sprite);
    image->color = color;
    return *image;
}

Button& GuiFactory::CreateButton(GameObject& parent, std::string name, std::string label, Vector2 size) {
    Image& background{CreateImage(parent, std::move(name))};
    // CreateImage takes no size and leaves the default 100 by 100, so the wanted size is set
    // afterwards.
    background.rectTransform().sizeDelta = size;
    GameObject& object{background.gameObject()};
    Button* button{object.AddComponent<Button>()};
    button->targetGraphic = &background;
    Label(object, std::move(label), 30, TextAnchor::MiddleCenter);
    return *button;
}

Toggle& GuiFactory::CreateToggle(GameObject& parent, std::string name, std::string label, bool isOn) {
    RectTransform& rect{CreateObject(std::move(name), parent, Vector2{320.0F, 60.0F})};
    GameObject& object{rect.gameObject()};
    Toggle* toggle{object.AddComponent<Toggle>()};

    Image& box{CreateImage(object, "Background")};
    RectTransform& boxRect{box.rectTransform()};
    // Both anchors meet at the middle of the left edge, so sizeDelta is the box's real size, and
    // the left pivot keeps it flush with that edge.
    boxRect.anchorMin = Vector2{0.0F, 0.5F};
    boxRect.anchorMax = Vector2{0.0F, 0.5F};
    boxRect.pivot = Vector2{0.0F, 0.5F};
    boxRect.sizeDelta = Vector2{50.0F, 50.0F};
    Image& mark{CreateImage(box.gameObject(), "Checkmark", {}, Color{0.2F, 0.2F, 0.2F, 1.0F})};
    // Insets of 10 on each side leave a 30 by 30 mark inside the 50 by 50 box.
    mark.rectTransform().StretchToParent(10.0F, 10.0F, 10.0F, 10.0F);
    mark.raycastTarget = false;

    Text& text{Label(object, std::move(label), 30, TextAnchor::MiddleLeft)};
    // Replaces the full stretch set by Label: 50 units for the box and a gap of 15 before the
    // text.
    text.rectTransform().StretchToParent(65.0F, 0.0F, 0.0F, 0.0F);
    // The label is part of the tap target, as people expect of a check box.
    text.raycastTarget = true;

    toggle->targetGraphic = &box;
    toggle->graphic = &mark;
    toggle->SetIsOnWithoutNotify(isOn);
    // The mark stays active and is shown or hidden by its alpha alone, set here so that it matches
    // isOn from the start.
    mark.SetRendererAlpha(isOn ? 1.0F : 0.0F);
    return *toggle;
}

Slider& GuiFactory::CreateSlider(GameObject& parent, std::string name, Vector2 size) {
    RectTransform& rect{CreateObject(std::move(name), parent, size)};
    GameObject& object{rect.gameObject()};
    Image& track{CreateImage(object, "Background", {}, Color{0.8F, 0.8F, 0.8F, 1.0F})};
    // Insets of 0.375 of the height above and below leave a bar a quarter as tall: at a height of
    // 40, 15 on each side and a bar of 10.
    track.rectTransform().StretchToParent(0.0F, 0.0F, size.y * 0.375F, size.y * 0.375F);

    RectTransform& fillArea{CreateObject("Fill Area", object)};
    fillArea.StretchToParent(0.0F, 0.0F, size.y * 0.375F, size.y * 0.375F);
    Image& fill{CreateImage(fillArea.gameObject(), "Fill", {}, Color{0.3F, 0.6F, 0.9F, 1.0F})};
    fill.rectTransform().StretchToParent();
    // A press on the filled part goes through to the track, which still catches the pointer for
    // the slider.
    fill.raycastTarget = false;

    RectTransform& handleArea{CreateObject("Handle Slide Area", object)};
    // The handle is as wide as the slider is tall, so half of that is kept free at each end. For
    // 400 by 40 the area runs from 20 to 380, and a handle centred on either end stays within the
    // slider.
    handleArea.StretchToParent(size.y * 0.5F, size.y * 0.5F, 0.0F, 0.0F);
    Image& handle{CreateImage(handleArea.gameObject(), "Handle")};
    handle.rectTransform().sizeDelta = Vector2{size.y, 0.0F};

    Slider* slider{object.AddComponent<Slider>()};
    slider->fillRect = &fill.rectTransform();
    slider->handleRect = &handle.rectTransform();
    slider->targetGraphic = &handle;
    // Comes after the wiring, since the slider has no fill or handle to place before it.
    slider->UpdateVisuals();
    return *slider;
}

InputField& GuiFactory::CreateInputField(GameObject& parent, std::string name, std::string placeholder, Vector2 size) {
    Image& box{CreateImage(parent, std::move(name))};
    box.rectTransform().sizeDelta = size;
    GameObject& object{box.gameObject()};
    Text& hint{CreateText(object, "Placeholder", std::move(placeholder), 28, Color{0.5F, 0.5F, 0.5F, 1.0F})};
    hint.rectTransform().StretchToParent(10.0F, 10.0F, 6.0F, 6.0F);
    hint.alignment = TextAnchor::MiddleLeft;
    hint.raycastTarget = false;
    Text& text{CreateText(object, "Text", "", 28)};
    // The same insets as the placeholder, so typed text starts where the hint stood.
    text.rectTransform().StretchToParent(10.0F, 10.0F, 6.0F, 6.0F);
    text.alignment = TextAnchor::MiddleLeft;
    text.raycastTarget = false;
    InputField* field{object.AddComponent<InputField>()};
    field->targetGraphic = &box;
    field->textComponent = &text;
    field->placeholder = &hint;
    return *field;
}

ScrollRect& GuiFactory::CreateScrollView(GameObject& parent, std::string name, bool vertical, Vector2 size) {
    // Fully transparent, yet still a raycast target: hits go by the rectangle and not by the
    // colour, so a drag that starts in a gap between the children still reaches the scroll view.
    Image& background{CreateImage(parent, std::move(name), {}, Color{1.0F, 1.0F, 1.0F, 0.0F})};
    background.rectTransform().sizeDelta = size;
    GameObject& object{background.gameObject()};

    RectTransform& view{CreateObject("Viewport", object)};
    view.StretchToParent();
    view.pivot = Vector2{0.0F, 1.0F};
    view.gameObject().AddComponent<RectMask2D>();

    RectTransform& content{CreateObject("Content", view.gameObject())};
    // The content spans the view across the scrolling axis and grows along it.
    content.anchorMin = vertical ? Vector2{0.0F, 1.0F} : Vector2{0.0F, 0.0F};
    content.anchorMax = vertical ? Vector2{1.0F, 1.0F} : Vector2{0.0F, 1.0F};
    // Pinned at the top-left corner, the content grows downwards or to the right and its start
    // stays in place.
    content.pivot = Vector2{0.0F, 1.0F};
    // Adds nothing to the anchor span: in a 600 by 400 view, vertical content starts 600 wide and
    // 0 high, and the fitter then sets the height from the children.
    content.sizeDelta = Vector2{0.0F, 0.0F};
    ContentSizeFitter* fitter{content.gameObject().AddComponent<ContentSizeFitter>()};
    HorizontalOrVerticalLayoutGroup* group{nullptr};
    if (vertical) {
        group = content.gameObject().AddComponent<VerticalLayoutGroup>();
        fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        group->childControlWidth = true;
        // Spare length along the scrolling axis is not shared out among the children; only their
        // size across it follows the view.
        group->childForceExpandHeight = false;
    } else {
        group = content.gameObject().AddComponent<HorizontalLayoutGroup>();
        fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
        group->childControlHeight = true;
        group->childForceExpandWidth = false;
    }

    ScrollRect* scroll{object.AddComponent<ScrollRect>()};
    scroll->viewport = &view;
    scroll->content = &content;
    // Exactly one axis scrolls, the one the fitter lets grow.
    scroll->horizontal = !vertical;
    scroll->vertical = vertical;
    return *scroll;
}

}  // namespace engine
