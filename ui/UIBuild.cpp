/*
 * Builds interface pieces in code: it creates objects through GuiFactory, sets their looks and
 * layout, and adds the component that drives them. Small helpers give buttons and rows a common
 * shape. The dialog builder makes its parts first and then hands their addresses to PopUpPanel,
 * while the toast carries its own driver. Optional parts are left inactive.
 */
#include "ui/UIBuild.h"

#include "engine/gui/Button.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/ContentSizeFitter.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/Image.h"
#include "engine/gui/LayoutElement.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Text.h"
#include "ui/AnimationCurve.h"
#include "ui/PopUpPanel.h"
#include "ui/ToastDisplay.h"
#include "ui/UIBuildLooks.h"
#include "ui/UIObject.h"
#include "ui/UIReference.h"

using engine::Color;
using engine::GameObject;
using engine::GuiFactory;
using engine::RectTransform;
using engine::Vector2;

namespace {

// The Text lookup is dereferenced at once, so the button must have a Text below it. Callers that
// want another colour or style set it after this call.
engine::Text& Caption(engine::Button& button, int size) {
    engine::Text& label{*button.GetComponentInChildren<engine::Text>(true)};
    label.SetFontSize(size);
    label.SetFontStyle(engine::FontStyle::Bold);
    label.color = UIBuildLooks::Ink;
    return label;
}

engine::Button& AnswerButton(GameObject& parent, std::string name, std::string key, const Color& color) {
    engine::Button& button{GuiFactory::CreateButton(parent, std::move(name), std::move(key), Vector2{360.0F, 96.0F})};
    engine::Image& background{*button.GetComponent<engine::Image>()};
    background.color = color;
    // Half the height of 96, which makes the ends full half circles.
    background.cornerRadius = 48.0F;
    Caption(button, 34);
    return button;
}

// The 880 width is the dialog's 960 less 40 of padding on either side; change these together.
RectTransform& Row(GameObject& parent, std::string name, float height) {
    RectTransform& row{GuiFactory::CreateObject(std::move(name), parent, Vector2{880.0F, height})};
    return row;
}

}  // namespace

// The root stays active and carries PopUpPanel, while the \"Panel\" child is the part that starts
// hidden. This keeps the driver on an object that is not switched off with the dialog. The column
// follows the order in which the children are created, so moving a block here moves it on screen.
PopUpPanel& UIBuild::BuildPopUpPanel(GameObject& canvasParent) {
    RectTransform& root{GuiFactory::CreateObject("PopUp", canvasParent)};
    root.StretchToParent();
    GameObject& rootObject{root.gameObject()};

    // The backdrop dims the screen and catches every touch while the dialog is up.
    engine::Image& backdrop{GuiFactory::CreateImage(rootObject, "Panel", {}, Color{0.0F, 0.0F, 0.0F, 0.6F})};
    backdrop.rectTransform().StretchToParent();
    GameObject& panelObject{backdrop.gameObject()};
    panelObject.SetActive(false);
    UIObject& animated{*panelObject.AddComponent<UIObject>()};
    // Both directions fade, with a slightly shorter way out: 0.25 s in and 0.2 s out.
    animated.onEnableTransition = {UIObject::Transition::FADE};
    animated.onEnableTransitionDuration = 0.25F;
    animated.onDisableTransition = {UIObject::Transition::FADE};
    animated.onDisableTransitionDuration = 0.2F;
    animated.transitionAnimCurve = AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);

    engine::Image& box{GuiFactory::CreateImage(panelObject, "Dialog", {}, UIBuildLooks::Surface)};
    box.cornerRadius = 28.0F;
    RectTransform& boxRect{box.rectTransform()};
    // The width stays as set, but the fitter below takes over the height, so 560 is only a
    // starting value.
    boxRect.sizeDelta = Vector2{960.0F, 560.0F};
    GameObject& dialog{box.gameObject()};
    auto* column{dialog.AddComponent<engine::VerticalLayoutGroup>()};
    column->padding = engine::RectOffset{40.0F, 40.0F, 56.0F, 48.0F};
    column->spacing = 28.0F;
    column->childAlignment = engine::TextAnchor::UpperCenter;
    // Without forced expansion the children are not stretched to share out spare room, so buttons
    // and picture keep their proportions.
    column->childForceExpandWidth = false;
    column->childForceExpandHeight = false;
    auto* fitter{dialog.AddComponent<engine::ContentSizeFitter>()};
    // Lets the box follow its content, which differs from one dialog to the next as optional parts
    // are shown or hidden.
    fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;

    engine::Text& title{GuiFactory::CreateText(dialog, "Title", "", 44, UIBuildLooks::Ink)};
    title.rectTransform().sizeDelta = Vector2{880.0F, 64.0F};
    title.alignment = engine::TextAnchor::MiddleCenter;
    title.SetFontStyle(engine::FontStyle::Bold);
    // Title, picture, both button rows, link and close button all start inactive; the message and
    // the spacer row stay active.
    title.gameObject().SetActive(false);

    engine::Image& picture{GuiFactory::CreateImage(dialog, "Picture")};
    picture.rectTransform().sizeDelta = Vector2{220.0F, 220.0F};
    // Keeps the proportions of whatever picture is set later inside the 220 x 220 square.
    picture.preserveAspect = true;
    picture.raycastTarget = false;
    picture.gameObject().SetActive(false);

    engine::Text& message{GuiFactory::CreateText(dialog, "Message", "", 36, UIBuildLooks::Ink)};
    message.rectTransform().sizeDelta = Vector2{880.0F, 200.0F};
    message.alignment = engine::TextAnchor::MiddleCenter;
    message.SetLineSpacing(1.15F);

    // An empty row that adds a gap above the buttons. It is handed to PopUpPanel as well, so it
    // can be switched like the other parts.
    RectTransform& space{Row(dialog, "ButtonSpace", 24.0F)};

    RectTransform& oneRow{Row(dialog, "OneButtonOptions", 100.0F)};
    engine::Button& ok{AnswerButton(oneRow.gameObject(), "OkButton", "UI_OK", UIBuildLooks::Accent)};
    oneRow.gameObject().SetActive(false);

    RectTransform& twoRow{Row(dialog, "TwoButtonOptions", 100.0F)};
    auto* pair{twoRow.gameObject().AddComponent<engine::HorizontalLayoutGroup>()};
    // Two buttons of 360 with a gap of 48 take 768 of the row's 880, and centring leaves 56 on
    // each side.
    pair->spacing = 48.0F;
    pair->childAlignment = engine::TextAnchor::MiddleCenter;
    pair->childForceExpandWidth = false;
    pair->childForceExpandHeight = false;
    // Created before the yes button, so it comes first in the row.
    engine::Button& no{AnswerButton(twoRow.gameObject(), "NoButton", "UI_Cancel", UIBuildLooks::Muted)};
    engine::Button& yes{AnswerButton(twoRow.gameObject(), "YesButton", "UI_OK", UIBuildLooks::Accent)};
    twoRow.gameObject().SetActive(false);

    engine::Button& link{GuiFactory::CreateButton(dialog, "LinkButton", "", Vector2{880.0F, 72.0F})};
    // A clear background leaves only the caption to be seen, so the button looks like a text link.
    link.GetComponent<engine::Image>()->color = Color::clear;
    engine::Text& linkText{Caption(link, 30)};
    // Has to come after Caption, which sets the ink colour and bold style that these two lines
    // replace.
    linkText.color = UIBuildLooks::Accent;
    linkText.SetFontStyle(engine::FontStyle::Normal);
    link.gameObject().SetActive(false);

    // The close button sits in the corner, outside the column's flow. Its action is the caller's.
    engine::Button& close{GuiFactory::CreateButton(dialog, "CloseButton", "", Vector2{72.0F, 72.0F})};
    auto* free{close.gameObject().AddComponent<engine::LayoutElement>()};
    // Without this the column would place the button below the link and override the corner
    // position set next.
    free->ignoreLayout = true;
    RectTransform& closeRect{close.rectTransform()};
    closeRect.anchorMin = Vector2{1.0F, 1.0F};
    closeRect.anchorMax = Vector2{1.0F, 1.0F};
    // Measured from the top right corner. If the pivot is the centre, the 72 wide button ends 52 -
    // 36 = 16 inside the box's edges.
    closeRect.anchoredPosition = Vector2{-52.0F, -52.0F};
    engine::Image& closeImage{*close.GetComponent<engine::Image>()};
    closeImage.sprite = kCloseIcon;
    closeImage.color = UIBuildLooks::Muted;
    close.gameObject().SetActive(false);

    // Added once all the parts exist, because its fields take their addresses. A new part that
    // PopUpPanel should control needs its line here too.
    PopUpPanel& popUp{*rootObject.AddComponent<PopUpPanel>()};
    popUp.panel = &panelObject;
    popUp.popUpImage = &picture;
    popUp.popUpTitleText = &title;
    popUp.popUpText = &message;
    popUp.closeButton = &close;
    popUp.oneButtonOptions = &oneRow.gameObject();
    popUp.twoButtonOptions = &twoRow.gameObject();
    popUp.okButton = &ok;
    popUp.yesButton = &yes;
    popUp.noButton = &no;
    popUp.urlButton = &link;
    popUp.urlText = &linkText;
    popUp.buttonSpace = &space.gameObject();
    return popUp;
}

ToastDisplay& UIBuild::BuildToast(GameObject& canvasParent, std::string name, std::string text) {
    engine::Image& box{GuiFactory::CreateImage(canvasParent, std::move(name), {}, UIBuildLooks::Surface)};
    box.cornerRadius = 40.0F;
    box.raycastTarget = false;
    RectTransform& rect{box.rectTransform()};
    // Both anchors sit at the middle of the bottom edge, so the toast keeps its size and its 160
    // offset from that edge on canvases of other sizes.
    rect.anchorMin = Vector2{0.5F, 0.0F};
    rect.anchorMax = Vector2{0.5F, 0.0F};
    rect.anchoredPosition = Vector2{0.0F, 160.0F};
    rect.sizeDelta = Vector2{720.0F, 96.0F};
    GameObject& object{box.gameObject()};
    auto* group{object.AddComponent<engine::CanvasGroup>()};
    // Starts transparent, in line with a show cycle that begins with a fade in.
    group->alpha = 0.0F;
    // Together with the raycastTarget settings on box and label, this lets touches reach the
    // controls behind the toast.
    group->blocksRaycasts = false;
    engine::Text& label{GuiFactory::CreateText(object, "Text", std::move(text), 32, UIBuildLooks::Ink)};
    label.rectTransform().StretchToParent(32.0F, 32.0F, 8.0F, 8.0F);
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.raycastTarget = false;
    ToastDisplay& toast{*object.AddComponent<ToastDisplay>()};
    // Hidden last, after the driver has been added; the returned component is the caller's way to
    // show it.
    object.SetActive(false);
    return toast;
}

// Does not look for an existing palette: each call creates another object, so a caller that wants
// a single one must call it once.
UIReference& UIBuild::AddUIReference(GameObject* parent) {
    GameObject* object{GameObject::Create("UIReference", parent)};
    return *object->AddComponent<UIReference>();
}
