/*
 * Builds one screen of GUI elements as a tree of game objects under a single scaled canvas.
 * GalleryScene::Build creates the canvas, background, title and spinner, then passes the canvas to
 * one builder per block: controls on the left, the list in the middle, languages and graph on the
 * right, and the drop-down last. Small helpers create a child, place it, and attach an image, a
 * text or a layout group, so the builders mostly state sizes and colours. Parts that react are
 * wired with listeners holding weak references to what they change, and the tap counter is shared
 * between two of them.
 */
#include "scenes/GalleryScene.h"

#include <array>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/AnimationClip.h"
#include "engine/gui/Animator.h"
#include "engine/gui/Button.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/CanvasScaler.h"
#include "engine/gui/ContentSizeFitter.h"
#include "engine/gui/Dropdown.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/Image.h"
#include "engine/gui/InputField.h"
#include "engine/gui/LayoutElement.h"
#include "engine/gui/LineRenderer.h"
#include "engine/gui/Mask.h"
#include "engine/gui/MeshGraphic.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/ScrollRect.h"
#include "engine/gui/Slider.h"
#include "engine/gui/Text.h"
#include "engine/gui/Toggle.h"
#include "runtime/Format.h"
#include "scenes/GalleryWave.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::Vector2;

// The rows hold the language code, the font key and the sample text. The size is fixed at 14, so a
// fifteenth row does not compile, while a missing one would leave a row of empty views. The views
// point at string literals, so they stay valid for the whole run.
constexpr std::array<GalleryScene::LanguageLine, 14> LanguageLines{{
    {"EN", "default", "The quick brown fox jumps over the lazy dog."},
    {"CN", "cjk-sc", "头带已连接，信号质量良好。"},
    {"JP", "cjk-jp", "ヘッドバンドが接続されました。信号は良好です。"},
    {"KR", "cjk-kr", "헤드밴드가 연결되었습니다. 신호가 양호합니다."},
    {"ZH_TW", "cjk-tc", "頭帶已連線，訊號品質良好。"},
    {"TH", "thai", "เชื่อมต่อที่คาดศีรษะแล้ว สัญญาณดีมาก"},
    {"DE", "default", "Stirnband verbunden – Signalqualität größtenteils gut."},
    {"HU", "default", "A fejpánt csatlakoztatva, a jel minősége kitűnő."},
    {"ES", "default", "Diadema conectada: la señal es óptima. ¿Empezamos?"},
    {"TR", "default", "Kafa bandı bağlandı; sinyal kalitesi çok iyi."},
    {"PL", "default", "Opaska połączona, sygnał świetny: zażółć gęślą jaźń."},
    {"ID", "default", "Ikat kepala terhubung, kualitas sinyal sangat baik."},
    {"MY", "default", "Ikat kepala disambungkan, kualiti isyarat sangat baik."},
    {"VN", "default", "Băng đeo đầu đã kết nối, chất lượng tín hiệu rất tốt."},
}};

// Shared by the builders below; a change here recolours several blocks at once, since Panel and
// Accent are used in the controls, the graph and the drop-down alike.
const Color Background{Color::FromRgba8(18, 22, 30)};
const Color Panel{Color::FromRgba8(32, 38, 52)};
const Color Accent{Color::FromRgba8(64, 170, 255)};
const Color Ink{Color::FromRgba8(235, 240, 248)};
const Color Muted{Color::FromRgba8(150, 160, 178)};

// A child placed by its top-left corner inside the parent's top-left corner
// (canvas units, y up, so a top offset is negative).
RectTransform& Place(GameObject& object, float left, float top, float width, float height) {
    // Objects made by Child already have a RectTransform, which is reused here; adding one covers
    // objects created in another way.
    auto* rt = object.GetComponent<RectTransform>();
    if (rt == nullptr) {
        rt = object.AddComponent<RectTransform>();
    }
    // Both anchors sit on one point, so sizeDelta is the size itself and not a difference from the
    // parent's size. Left 40, top 110, width 560 and height 1060 give position (40, -110) and
    // cover 40 to 600 across and 110 to 1170 down.
    rt->anchorMin = Vector2{0.0F, 1.0F};
    rt->anchorMax = Vector2{0.0F, 1.0F};
    rt->pivot = Vector2{0.0F, 1.0F};
    rt->anchoredPosition = Vector2{left, -top};
    rt->sizeDelta = Vector2{width, height};
    return *rt;
}

GameObject& Child(GameObject& parent, std::string name) {
    GameObject* object{GameObject::Create(std::move(name), &parent)};
    // The test keeps the object to one RectTransform if Create has already supplied it. Callers
    // dereference GetComponent<RectTransform>() on the result without a check, so this guarantee
    // must hold.
    if (object->GetComponent<RectTransform>() == nullptr) {
        object->AddComponent<RectTransform>();
    }
    return *object;
}

// Returns the new image so that a caller can go on to set the sprite, fill or raycast flag in the
// same statement.
Image& AddImage(GameObject& object, const Color& color, float cornerRadius = 0.0F) {
    auto* image = object.AddComponent<Image>();
    image->color = color;
    image->cornerRadius = cornerRadius;
    return *image;
}

Text& AddText(GameObject& object, std::string text, int size, const Color& color,
              engine::TextAnchor alignment = engine::TextAnchor::MiddleLeft, std::string font = "default") {
    auto* t = object.AddComponent<Text>();
    t->SetText(std::move(text));
    t->SetFontSize(size);
    t->SetFont(std::move(font));
    t->color = color;
    t->alignment = alignment;
    // Labels lie on top of buttons and rows; with raycasts off they do not take the tap meant for
    // the element beneath.
    t->raycastTarget = false;
    return *t;
}

// Lets a layout group size the object.
void Prefer(GameObject& object, float width, float height) {
    // The size is a wish that the parent's layout group reads, so it matters for children of an
    // object prepared with AddGroup and not for those positioned with Place.
    auto* element = object.AddComponent<engine::LayoutElement>();
    element->preferredWidth = width;
    element->preferredHeight = height;
}

// The group sizes its children from their preferred sizes and does not stretch them. Callers that
// want rows as wide as the column switch childForceExpandWidth on afterwards. Group can be the
// vertical or the horizontal class, as both offer these fields.
template <class Group>
Group& AddGroup(GameObject& object, float spacing) {
    auto* group = object.AddComponent<Group>();
    group->spacing = spacing;
    group->childControlWidth = true;
    group->childControlHeight = true;
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    return *group;
}

// The text child must keep the name "Label", because BuildControls finds the counter's text by
// that name. The height is fixed at 80, which matches the rows that hold these buttons.
GameObject& LabelledButton(GameObject& parent, std::string name, std::string label, float width) {
    GameObject& button{Child(parent, std::move(name))};
    Prefer(button, width, 80.0F);
    Image& background{AddImage(button, Accent, 18.0F)};
    auto* b = button.AddComponent<engine::Button>();
    b->targetGraphic = &background;
    GameObject& text{Child(button, "Label")};
    text.GetComponent<RectTransform>()->StretchToParent();
    AddText(text, std::move(label), 30, Color::white, engine::TextAnchor::MiddleCenter);
    return button;
}

// Rows are stacked from top to bottom in the order they are created. Their heights 80, 64, 48, 40,
// 200, 110, 96, 72 and 80 add up to 790, and eight gaps of 20 make 950, so 110 of the column's
// 1060 units remain for further rows.
void BuildControls(GameObject& root) {
    GameObject& column{Child(root, "Controls")};
    Place(column, 40.0F, 110.0F, 560.0F, 1060.0F);
    auto& layout{AddGroup<engine::VerticalLayoutGroup>(column, 20.0F)};
    layout.childForceExpandWidth = true;

    // Buttons in a horizontal group: one counts its taps, one resets.
    GameObject& buttons{Child(column, "Buttons")};
    Prefer(buttons, 560.0F, 80.0F);
    AddGroup<engine::HorizontalLayoutGroup>(buttons, 16.0F);
    GameObject& count{LabelledButton(buttons, "CountButton", "Taps: 0", 300.0F)};
    GameObject& reset{LabelledButton(buttons, "ResetButton", "Reset", 200.0F)};
    // The result of FindChild is used without a check and relies on the child that LabelledButton
    // has just made.
    engine::WeakRef<Text> countLabel{count.FindChild("Label")->GetComponent<Text>()};
    // Both listeners hold a copy of this pointer, so they work on one counter that outlives this
    // function and is freed when the last listener goes.
    auto taps = std::make_shared<int>(0);
    count.GetComponent<engine::Button>()->onClick.AddListener([countLabel, taps] {
        ++*taps;
        // The count goes up even if the label no longer exists; only the text update is skipped.
        if (Text* t = countLabel.get()) {
            t->SetText(runtime::Format("Taps: {0}", *taps));
        }
    });
    reset.GetComponent<engine::Button>()->onClick.AddListener([countLabel, taps] {
        *taps = 0;
        if (Text* t = countLabel.get()) {
            // Counter and text are reset together, and the literal has the same form as the
            // formatted text, so the next tap shows "Taps: 1".
            t->SetText("Taps: 0");
        }
    });

    // Two toggles whose labels follow their state.
    GameObject& toggles{Child(column, "Toggles")};
    Prefer(toggles, 560.0F, 64.0F);
    AddGroup<engine::HorizontalLayoutGroup>(toggles, 40.0F);
    for (int i = 0; i < 2; ++i) {
        // The first toggle starts on and the second off. The same flag picks the label's first
        // text and the silent initial state below, so both agree before any listener has run.
        const bool on{i == 0};
        GameObject& toggle{Child(toggles, i == 0 ? "ToggleA" : "ToggleB")};
        Prefer(toggle, 220.0F, 64.0F);
        auto* t = toggle.AddComponent<engine::Toggle>();
        // The whole row (box and label) takes the tap, as on a phone.
        AddImage(toggle, Color::clear);
        GameObject& box{Child(toggle, "Box")};
        // A 56-unit box placed 4 down is centred in the 64-unit row. The label starts at 72,
        // leaving a gap of 16, and its 148 units end exactly at the row's width of 220.
        Place(box, 0.0F, 4.0F, 56.0F, 56.0F);
        Image& boxImage{AddImage(box, Panel, 10.0F)};
        GameObject& check{Child(box, "Checkmark")};
        check.GetComponent<RectTransform>()->StretchToParent(6.0F, 6.0F, 6.0F, 6.0F);
        Image& checkImage{AddImage(check, Accent)};
        checkImage.sprite = "gallery/check.svg";
        checkImage.raycastTarget = false;
        GameObject& label{Child(toggle, "Label")};
        Place(label, 72.0F, 0.0F, 148.0F, 64.0F);
        Text& labelText{AddText(label, on ? "On" : "Off", 30, Ink)};
        t->targetGraphic = &boxImage;
        t->graphic = &checkImage;
        t->SetIsOnWithoutNotify(on);
        engine::WeakRef<Text> weakLabel{&labelText};
        t->onValueChanged.AddListener([weakLabel](bool value) {
            if (Text* l = weakLabel.get()) {
                l->SetText(value ? "On" : "Off");
            }
        });
    }

    // A slider that drives the radial fill below and its own value text.
    GameObject& slider{Child(column, "Slider")};
    Prefer(slider, 560.0F, 48.0F);
    AddImage(slider, Panel, 12.0F);
    GameObject& fillArea{Child(slider, "FillArea")};
    fillArea.GetComponent<RectTransform>()->StretchToParent(0.0F, 0.0F, 0.0F, 0.0F);
    GameObject& fill{Child(fillArea, "Fill")};
    // With no size of its own the fill covers just what its anchors span; the slider receives this
    // rect as its fillRect.
    fill.GetComponent<RectTransform>()->sizeDelta = Vector2{0.0F, 0.0F};
    AddImage(fill, Accent, 12.0F).raycastTarget = false;
    GameObject& handleArea{Child(slider, "HandleArea")};
    // The inset of 24 on both sides is half the handle's width of 48, so a knob centred on either
    // end of the area stays within the slider. Change the two numbers together.
    handleArea.GetComponent<RectTransform>()->StretchToParent(24.0F, 24.0F, 0.0F, 0.0F);
    GameObject& handle{Child(handleArea, "Handle")};
    auto& handleRect{*handle.GetComponent<RectTransform>()};
    handleRect.sizeDelta = Vector2{48.0F, 0.0F};
    Image& knob{AddImage(handle, Color::white)};
    knob.sprite = "gallery/knob.svg";
    auto* s = slider.AddComponent<engine::Slider>();
    s->fillRect = fill.GetComponent<RectTransform>();
    s->handleRect = &handleRect;
    s->targetGraphic = &knob;

    GameObject& value{Child(column, "SliderValue")};
    Prefer(value, 560.0F, 40.0F);
    // The starting text is written by hand, as are the percentage and the ring's fill below,
    // because the slider's first value is set without notifying. The three must match that value
    // of 0.65.
    engine::WeakRef<Text> valueText{&AddText(value, "Value: 0.65", 28, Muted)};

    // Filled pictures: a radial ring that follows the slider and a bar.
    GameObject& dials{Child(column, "Dials")};
    Prefer(dials, 560.0F, 200.0F);
    AddGroup<engine::HorizontalLayoutGroup>(dials, 30.0F);
    GameObject& radial{Child(dials, "Radial")};
    Prefer(radial, 200.0F, 200.0F);
    Image& ring{AddImage(radial, Accent)};
    ring.sprite = "gallery/ring.svg";
    // The ring is cut to a share of a full turn, starting at the top and going clockwise, so 0.65
    // shows 234 of 360 degrees.
    ring.type = Image::Type::Filled;
    ring.fillMethod = Image::FillMethod::Radial360;
    ring.fillOrigin = static_cast<int>(Image::Origin360::Top);
    ring.fillClockwise = true;
    ring.fillAmount = 0.65F;
    GameObject& percent{Child(radial, "Percent")};
    percent.GetComponent<RectTransform>()->StretchToParent();
    engine::WeakRef<Text> percentText{&AddText(percent, "65%", 36, Ink, engine::TextAnchor::MiddleCenter)};
    GameObject& bar{Child(dials, "Bar")};
    Prefer(bar, 300.0F, 200.0F);
    AddImage(bar, Panel, 16.0F);
    GameObject& barFill{Child(bar, "BarFill")};
    barFill.GetComponent<RectTransform>()->StretchToParent();
    Image& barImage{AddImage(barFill, Color::FromRgba8(255, 190, 70), 16.0F)};
    // The fill keeps the full size of the bar and is cut from the left: 0.4 of 300 units shows
    // 120. The slider's listener does not touch it.
    barImage.type = Image::Type::Filled;
    barImage.fillMethod = Image::FillMethod::Horizontal;
    barImage.fillOrigin = static_cast<int>(Image::OriginHorizontal::Left);
    barImage.fillAmount = 0.4F;
    engine::WeakRef<Image> weakRing{&ring};
    // One value feeds three targets, and each is checked by itself, so losing one does not stop
    // the others. A value of 0.5 gives "Value: 0.50", "50%" and half a ring.
    s->onValueChanged.AddListener([valueText, percentText, weakRing](float v) {
        if (Text* t = valueText.get()) {
            t->SetText(runtime::Format("Value: {0:0.00}", v));
        }
        if (Text* t = percentText.get()) {
            t->SetText(runtime::Format("{0:0}%", v * 100.0F));
        }
        if (Image* r = weakRing.get()) {
            r->fillAmount = v;
        }
    });
    // Set silently, since the texts and the ring were already created for this value.
    s->SetValueWithoutNotify(0.65F);

    GameObject& gradient{Child(column, "Gradient")};
    Prefer(gradient, 560.0F, 110.0F);
    Image& gradientImage{AddImage(gradient, Color::white, 20.0F)};
    gradientImage.gradient = Image::Gradient{true, Color::FromRgba8(40, 200, 170), Color::FromRgba8(150, 70, 230),
                                             engine::GradientDirection::Horizontal};

    // Pictures: a PNG in three tints, an SVG, and a missing one.
    GameObject& pictures{Child(column, "Pictures")};
    Prefer(pictures, 560.0F, 96.0F);
    AddGroup<engine::HorizontalLayoutGroup>(pictures, 24.0F);
    const std::array<Color, 3> tints{Color::FromRgba8(255, 90, 90), Color::FromRgba8(90, 220, 120), Accent};
    // The same picture is tinted three times. With the missing picture the row holds four squares
    // of 96 and three gaps of 24, 456 of its 560 units.
    for (std::size_t i = 0; i < tints.size(); ++i) {
        GameObject& star{Child(pictures, "Star" + std::to_string(i + 1))};
        Prefer(star, 96.0F, 96.0F);
        AddImage(star, tints[i]).sprite = "gallery/star.png";
    }
    GameObject& missing{Child(pictures, "MissingPicture")};
    Prefer(missing, 96.0F, 96.0F);
    // This path has to stay without a picture behind it, or the gallery no longer shows how a
    // missing sprite looks.
    AddImage(missing, Muted).sprite = "gallery/missing.svg";

    // An input field with a placeholder.
    GameObject& field{Child(column, "NameField")};
    Prefer(field, 560.0F, 72.0F);
    Image& fieldBackground{AddImage(field, Panel, 12.0F)};
    GameObject& placeholder{Child(field, "Placeholder")};
    placeholder.GetComponent<RectTransform>()->StretchToParent(20.0F, 20.0F, 0.0F, 0.0F);
    Text& placeholderText{AddText(placeholder, "Type a name", 28, Muted)};
    placeholderText.SetFontStyle(engine::FontStyle::Italic);
    GameObject& typed{Child(field, "Text")};
    // The insets equal the placeholder's, so typed text begins where the hint stood.
    typed.GetComponent<RectTransform>()->StretchToParent(20.0F, 20.0F, 0.0F, 0.0F);
    Text& typedText{AddText(typed, "", 28, Ink)};
    // Added once the background and both texts exist, because it is given pointers to them.
    auto* input = field.AddComponent<engine::InputField>();
    input->targetGraphic = &fieldBackground;
    input->textComponent = &typedText;
    input->placeholder = &placeholderText;
    input->characterLimit = 24;

    // An opacity group: the button under it is faded and takes no taps.
    GameObject& faded{Child(column, "Faded")};
    Prefer(faded, 560.0F, 80.0F);
    // The group sits on the row and not on the button, so the button is built like any other and
    // takes its faded, locked state from its parent.
    auto* group = faded.AddComponent<engine::CanvasGroup>();
    group->alpha = 0.4F;
    group->interactable = false;
    AddGroup<engine::HorizontalLayoutGroup>(faded, 0.0F);
    LabelledButton(faded, "FadedButton", "Faded and locked", 560.0F);
}

// Nests a content object in a clipping viewport inside the visible panel. Forty rows of 76 and 39
// gaps of 10 make the content 3430 units high, against a viewport of 1060 - 24 = 1036, so there is
// plenty to scroll.
void BuildList(GameObject& root) {
    GameObject& view{Child(root, "ScrollView")};
    Place(view, 640.0F, 110.0F, 520.0F, 1060.0F);
    AddImage(view, Panel, 16.0F);
    GameObject& viewport{Child(view, "Viewport")};
    viewport.GetComponent<RectTransform>()->StretchToParent(12.0F, 12.0F, 12.0F, 12.0F);
    viewport.AddComponent<engine::RectMask2D>();
    AddImage(viewport, Color::clear);
    GameObject& content{Child(viewport, "Content")};
    auto& contentRect{*content.GetComponent<RectTransform>()};
    // The content spans the viewport's width and hangs from its top edge. With the pivot at the
    // top, added height grows downwards and the first item stays in place.
    contentRect.anchorMin = Vector2{0.0F, 1.0F};
    contentRect.anchorMax = Vector2{1.0F, 1.0F};
    contentRect.pivot = Vector2{0.5F, 1.0F};
    contentRect.sizeDelta = Vector2{0.0F, 0.0F};
    auto& list{AddGroup<engine::VerticalLayoutGroup>(content, 10.0F)};
    list.childForceExpandWidth = true;
    // Takes the content's height from the layout group's preferred height. Without it the content
    // would keep the zero height set above and leave nothing to scroll.
    auto* fitter = content.AddComponent<engine::ContentSizeFitter>();
    fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 1; i <= 40; ++i) {
        GameObject& item{Child(content, runtime::Format("Item{0}", i))};
        Prefer(item, 480.0F, 76.0F);
        // Even rows are slightly lighter than odd ones, which makes movement visible while
        // scrolling.
        AddImage(item, i % 2 == 0 ? Color::FromRgba8(44, 52, 70) : Color::FromRgba8(38, 45, 61), 10.0F);
        GameObject& label{Child(item, "Label")};
        label.GetComponent<RectTransform>()->StretchToParent(24.0F, 24.0F, 0.0F, 0.0F);
        AddText(label, runtime::Format("List item {0}", i), 30, Ink);
    }
    auto* scroll = view.AddComponent<engine::ScrollRect>();
    scroll->content = &contentRect;
    scroll->viewport = viewport.GetComponent<RectTransform>();
    scroll->horizontal = false;
    scroll->vertical = true;
}

// Fourteen rows of 51 and thirteen gaps of 6 take 792 of the column's 800 units. A fifteenth row
// would end at 110 + 849 = 959, past the graph's top at 930, so a new language needs smaller rows
// or a lower graph.
void BuildLanguages(GameObject& root) {
    GameObject& column{Child(root, "Languages")};
    Place(column, 1200.0F, 110.0F, 680.0F, 800.0F);
    AddGroup<engine::VerticalLayoutGroup>(column, 6.0F).childForceExpandWidth = true;
    for (const auto& line : LanguageLines) {
        GameObject& object{Child(column, "Lang_" + std::string{line.code})};
        Prefer(object, 680.0F, 51.0F);
        Text& text{AddText(object, std::string{line.text}, 27, Ink, engine::TextAnchor::MiddleLeft,
                           std::string{line.fontKey})};
        // A long line runs on past its box instead of wrapping into a second line that the 51-unit
        // row has no room for.
        text.SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
    }
}

void BuildGraph(GameObject& root) {
    GameObject& graph{Child(root, "Graph")};
    Place(graph, 1200.0F, 930.0F, 680.0F, 240.0F);
    AddImage(graph, Panel, 16.0F);
    GameObject& area{Child(graph, "Area")};
    area.GetComponent<RectTransform>()->StretchToParent(16.0F, 16.0F, 16.0F, 16.0F);
    auto* mesh = area.AddComponent<engine::MeshGraphic>();
    GameObject& wave{Child(graph, "Wave")};
    // The insets must equal those of the area above, so that the line and the filled mesh share
    // one rectangle and the curve fits its fill.
    wave.GetComponent<RectTransform>()->StretchToParent(16.0F, 16.0F, 16.0F, 16.0F);
    auto* line = wave.AddComponent<engine::LineRenderer>();
    line->width = 3.0F;
    line->color = Accent;
    // The line and the mesh get their points from this component, which holds both and refreshes
    // them in its Update.
    auto* mover = graph.AddComponent<GalleryWave>();
    mover->line = line;
    mover->area = mesh;
}

}  // namespace

// The span refers to the static table itself, so callers may keep it for as long as they like.
std::span<const GalleryScene::LanguageLine> GalleryScene::Languages() { return LanguageLines; }

// A drop-down in the title row, its list (four items seen, twelve in all) opening over the columns below.
static void BuildDropdown(GameObject& root) {
    GameObject& face{Child(root, "Dropdown")};
    Place(face, 1300.0F, 24.0F, 440.0F, 64.0F);
    Image& background{AddImage(face, Panel, 12.0F)};
    GameObject& label{Child(face, "Label")};
    label.GetComponent<RectTransform>()->StretchToParent(20.0F, 20.0F, 0.0F, 0.0F);
    auto* dropdown = face.AddComponent<engine::Dropdown>();
    dropdown->targetGraphic = &background;
    dropdown->captionText = &AddText(label, "", 28, Ink);
    // The list is a child of the canvas and not of the face, so it is placed separately. It has
    // the same left edge and width, and starts at 92, four units below the face's end at 24 + 64 =
    // 88. Its height of 256 is four items of 64; if itemHeight changes, this must follow.
    engine::ScrollRect& list{engine::GuiFactory::CreateScrollView(root, "DropdownList", true)};
    Place(list.gameObject(), 1300.0F, 92.0F, 440.0F, 256.0F);
    list.movementType = engine::ScrollRect::MovementType::Clamped;
    list.gameObject().GetComponent<Image>()->color = Panel;
    dropdown->list = &list;
    dropdown->itemHeight = 64.0F;
    dropdown->itemColor = Panel;
    dropdown->chosenItemColor = Accent;
    dropdown->itemTextColor = Ink;
    std::vector<std::string> options;
    for (int i = 1; i <= 12; ++i) {
        options.push_back(runtime::Format("Option {0}", i));
    }
    dropdown->AddOptions(options);
    // Hidden last, after it has been placed and the options are in, so the screen starts with the
    // drop-down closed.
    list.gameObject().SetActive(false);
}

void GalleryScene::Build(engine::Scene& scene) {
    GameObject* canvasObject{GameObject::Create("Canvas", scene)};
    canvasObject->AddComponent<engine::Canvas>();
    auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    // A match value of 1 fits the canvas by height: it is 1200 units tall on any screen and its
    // width follows the aspect, so 2400 by 1080 pixels gives about 2667 units. The blocks are
    // placed from the left and end at 1880.
    scaler->referenceResolution = Vector2{1920.0F, 1200.0F};
    scaler->matchWidthOrHeight = 1.0F;

    GameObject& background{Child(*canvasObject, "Background")};
    background.GetComponent<RectTransform>()->StretchToParent();
    AddImage(background, Background).raycastTarget = false;

    GameObject& title{Child(*canvasObject, "Title")};
    Place(title, 40.0F, 24.0F, 1200.0F, 64.0F);
    AddText(title, "Kelvara gallery", 44, Ink, engine::TextAnchor::MiddleLeft).SetFontStyle(engine::FontStyle::Bold);

    // A busy ring in the title row, turned by an animator's looping state.
    GameObject& spinner{Child(*canvasObject, "Spinner")};
    // Place sets a top-left pivot, but the ring must turn about its middle, so the pivot moves to
    // the centre. The position then has to name the centre too: 1816 + 32 = 1848 and 24 + 32 = 56.
    // Without the next line the ring would sit half its size too far up and left.
    Place(spinner, 1816.0F, 24.0F, 64.0F, 64.0F).pivot = Vector2{0.5F, 0.5F};
    spinner.GetComponent<RectTransform>()->anchoredPosition = Vector2{1848.0F, -56.0F};
    Image& arc{AddImage(spinner, Accent)};
    arc.sprite = "gallery/ring.svg";
    arc.type = Image::Type::Filled;
    arc.fillMethod = Image::FillMethod::Radial360;
    arc.fillOrigin = static_cast<int>(Image::Origin360::Top);
    // A part of the ring is drawn because a complete one would show no movement when turned.
    arc.fillAmount = 0.3F;
    arc.raycastTarget = false;
    auto* animator = spinner.AddComponent<engine::Animator>();
    // The end angle of -360 looks the same as the start, so the loop has no jump, and linear
    // easing keeps the speed even across the seam.
    engine::AnimationClip spin{engine::AnimationClip::Rotate(0.0F, -360.0F, SpinSeconds)};
    spin.loop = true;
    spin.ease = engine::AnimationClip::Ease::Linear;
    animator->AddState("Spin", spin);
    animator->Play("Spin");

    BuildControls(*canvasObject);
    BuildList(*canvasObject);
    BuildLanguages(*canvasObject);
    BuildGraph(*canvasObject);
    // Built last so that its list comes after the other blocks among the canvas's children and
    // opens over them.
    BuildDropdown(*canvasObject);
}
