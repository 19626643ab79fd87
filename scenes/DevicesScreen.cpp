/*
 * Builds the devices page on a new canvas and wires its parts together by storing references as
 * they are made. The menu and the page state come first, because the section builders put buttons,
 * the list parent and panel references into them. Click listeners follow once both add buttons
 * exist, and the dashboard is built before the card templates, which need it as a target. Sizes
 * pass through a DevicesLook holding the profile's scale, so phone and tablet share one layout.
 */
#include "scenes/DevicesScreen.h"

#include "app/Debugger.h"
#include "connection/DevicesPage.h"
#include "connection/KelvaraAddDevice.h"
#include "connection/KelvaraMenu.h"
#include "display/DashboardPanel.h"
#include "engine/gui/ContentSizeFitter.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/Mask.h"
#include "engine/gui/ScrollRect.h"
#include "scenes/DashboardScreen.h"
#include "scenes/DevicesPageState.h"
#include "scenes/DevicesScreenParts.h"
#include "scenes/FitCheckScreen.h"
#include "scenes/GraphsScreen.h"
#include "scenes/GuideScreen.h"
#include "scenes/LanguagePanel.h"
#include "scenes/OscSettingsPanel.h"
#include "scenes/SessionsScreen.h"
#include "signal/SignalQualityCheck.h"
#include "ui/AnimationCurve.h"
#include "ui/UIObject.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using W = ShellWidgets;

// Used as it is on both profiles, while the lengths beside it go through look.S.
constexpr float kMargin{48.0F};

// Lays out the title from the left and five icon buttons from the right edge inwards. Before
// scaling, a step of 112 is an 88 button and a 24 gap, so the five take 4 * 112 + 88 = 536, and
// the title's right inset of 604 leaves 68 clear between them.
void TitleBar(GameObject& page, const DevicesLook& look) {
    GameObject& bar{W::Child(page, "TitleBar")};
    W::PlaceTopStretch(bar, kMargin, kMargin, look.S(24.0F), look.S(104.0F));
    GameObject& title{W::Child(bar, "Title")};
    DevicesLook::Anchor(title, 0.0F, 0.0F, 1.0F, 1.0F, 0.0F, look.S(604.0F));
    look.Label(title, "UI_Devices", 40, W::Ink, engine::TextAnchor::MiddleLeft, true);
    // Language, help and the guide videos, right to left; their screens open from here once they exist.
    const struct {
        const char* name;
        const char* picture;
    } buttons[] = {{"openGuideButton", DevicesScreen::kGuidePicture},
                   {"openHelpButton", DevicesScreen::kHelpPicture},
                   {"openLanguageButton", DevicesScreen::kLanguagePicture},
                   {"openSessionsButton", SessionsScreen::kSessionsPicture},
                   {"openSettingsButton", OscSettingsPanel::kSettingsPicture}};
    float right{0.0F};
    for (const auto& b : buttons) {
        engine::Button& button{look.IconButton(bar, b.name, b.picture)};
        DevicesLook::Pin(button.gameObject(), 1.0F, 0.5F, look.S(88.0F), look.S(88.0F), -right, 0.0F);
        right += look.S(112.0F);
    }
}

// Builds the left part of the page and returns the section, so that the page state can hide it
// while no card is saved. On the way it gives the menu its second add button and the list's parent
// object. The top inset of 156 clears the title bar, which ends at 24 + 104 = 128, by 28.
GameObject& SavedSection(GameObject& page, KelvaraMenu& menu, const DevicesLook& look) {
    GameObject& section{W::Child(page, "SavedSection")};
    DevicesLook::Anchor(section, 0.0F, 0.0F, 0.64F, 1.0F, kMargin, look.S(16.0F), look.S(156.0F), kMargin);

    GameObject& header{W::Child(section, "Header")};
    W::PlaceTopStretch(header, look.S(8.0F), look.S(120.0F), 0.0F, look.S(72.0F));
    look.Label(header, "UI_SavedDevices", 30, W::Ink, engine::TextAnchor::MiddleLeft, true);
    engine::Button& add{look.IconButton(section, "addNewKelvaraBtn2", DevicesScreen::kPlusPicture)};
    DevicesLook::Pin(add.gameObject(), 1.0F, 1.0F, look.S(72.0F), look.S(72.0F));
    menu.addNewKelvaraBtn2 = &add.gameObject();

    GameObject& view{W::Child(section, "SavedList")};
    DevicesLook::Anchor(view, 0.0F, 0.0F, 1.0F, 1.0F, 0.0F, 0.0F, look.S(92.0F), 0.0F);
    GameObject& viewport{W::Child(view, "Viewport")};
    viewport.GetComponent<RectTransform>()->StretchToParent();
    viewport.AddComponent<engine::RectMask2D>()->showMaskGraphic = false;
    W::AddImage(viewport, engine::Color::clear);
    GameObject& content{W::Child(viewport, "savedDeviceListParent")};
    auto& contentRect{*content.GetComponent<RectTransform>()};
    // Anchored and pivoted at the top edge, the content keeps its first card in place and grows
    // downwards as the fitter raises its height.
    contentRect.anchorMin = Vector2{0.0F, 1.0F};
    contentRect.anchorMax = Vector2{1.0F, 1.0F};
    contentRect.pivot = Vector2{0.5F, 1.0F};
    contentRect.sizeDelta = Vector2{0.0F, 0.0F};
    auto* list = content.AddComponent<engine::VerticalLayoutGroup>();
    list->spacing = look.S(20.0F);
    list->childControlWidth = true;
    // The group takes a card's height from the LayoutElement that MakeCard adds, 150 before
    // scaling for a saved one, and its width from the list instead of the card's own 600.
    list->childControlHeight = true;
    list->childForceExpandWidth = true;
    list->childForceExpandHeight = false;
    content.AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    auto* scroll = view.AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    scroll->content = &contentRect;
    scroll->viewport = viewport.GetComponent<RectTransform>();
    menu.savedDeviceListParent = &content;
    return section;
}

// Builds the add card and the Bluetooth strip under it. The references the page state needs for
// moving the panel and showing the status go straight into state, and the first add button into
// menu.
void AddPanel(GameObject& page, KelvaraMenu& menu, DevicesPageState& state, const DevicesLook& look) {
    GameObject& panel{W::Child(page, "AddPanel")};
    RectTransform& rect{
        DevicesLook::Anchor(panel, 0.66F, 0.0F, 1.0F, 1.0F, look.S(16.0F), kMargin, look.S(156.0F), kMargin)};
    state.addPanel = &rect;
    // Recorded from the rect just placed, so ShowEmpty can return to the same 0.66 to 1.0 span
    // after it has moved the anchors.
    state.besideAnchorMin = rect.anchorMin;
    state.besideAnchorMax = rect.anchorMax;
    // Alone the panel keeps about its width beside the list: the phone's canvas is wider.
    const float half{look.scale > 1.0F ? 0.17F : 0.19F};
    // Mirrored about the middle: 0.17 on the phone gives 0.33 to 0.67, and 0.19 on the tablet
    // gives 0.31 to 0.69, against a span of 0.34 beside the list.
    state.aloneAnchorMin = Vector2{0.5F - half, 0.0F};
    state.aloneAnchorMax = Vector2{1.0F - state.aloneAnchorMin.x, 1.0F};

    GameObject& card{W::Child(panel, "AddCard")};
    // The bottom inset of 176 is the 144 high Bluetooth strip and a gap of 32.
    DevicesLook::Anchor(card, 0.0F, 0.0F, 1.0F, 1.0F, 0.0F, 0.0F, 0.0F, look.S(176.0F));
    W::AddImage(card, W::Panel, look.S(36.0F)).raycastTarget = false;
    GameObject& plus{W::Child(card, "Plus")};
    DevicesLook::Pin(plus, 0.5F, 1.0F, look.S(150.0F), look.S(150.0F), 0.0F, -look.S(56.0F));
    DevicesLook::Picture(plus, DevicesScreen::kPlusPicture, W::Accent);
    GameObject& title{W::Child(card, "Title")};
    W::PlaceTopStretch(title, look.S(32.0F), look.S(32.0F), look.S(228.0F), look.S(64.0F));
    look.Label(title, "UI_AddKelvara", 30, W::Ink, engine::TextAnchor::MiddleCenter, true);
    GameObject& desc{W::Child(card, "Description")};
    W::PlaceTopStretch(desc, look.S(32.0F), look.S(32.0F), look.S(300.0F), look.S(150.0F));
    look.Label(desc, "UI_AddKelvaraDesc", 24, W::Muted, engine::TextAnchor::UpperCenter);
    engine::Button& add{look.TextButton(card, "addNewKelvaraBtn1", "UI_AddDevice", true)};
    DevicesLook::Anchor(add.gameObject(), 0.0F, 0.0F, 1.0F, 0.0F, look.S(40.0F), look.S(40.0F), 0.0F, look.S(40.0F));
    // The anchors span the card's width, so a width delta of -80 leaves 40 at either side; with
    // the pivot at the bottom, the 96 high button stands 40 above the card's edge.
    add.gameObject().GetComponent<RectTransform>()->sizeDelta = Vector2{-look.S(80.0F), look.S(96.0F)};
    add.gameObject().GetComponent<RectTransform>()->pivot = Vector2{0.5F, 0.0F};
    add.gameObject().GetComponent<RectTransform>()->anchoredPosition = Vector2{0.0F, look.S(40.0F)};
    menu.addNewKelvaraBtn1 = &add.gameObject();

    // The Bluetooth status under the card: a picture and a word, never the colour alone.
    GameObject& bluetooth{W::Child(panel, "BluetoothStatus")};
    DevicesLook::Anchor(bluetooth, 0.0F, 0.0F, 1.0F, 0.0F);
    auto& btRect{*bluetooth.GetComponent<RectTransform>()};
    btRect.pivot = Vector2{0.5F, 0.0F};
    btRect.sizeDelta = Vector2{0.0F, look.S(144.0F)};
    btRect.anchoredPosition = Vector2{0.0F, 0.0F};
    W::AddImage(bluetooth, W::Panel, look.S(28.0F)).raycastTarget = false;
    GameObject& icon{W::Child(bluetooth, "Icon")};
    DevicesLook::Pin(icon, 0.0F, 0.5F, look.S(64.0F), look.S(64.0F), look.S(28.0F), 0.0F);
    // A starting picture only: the first ShowBluetooth sets the one that fits the real state.
    state.bluetoothIcon = &DevicesLook::Picture(icon, DevicesScreen::kBluetoothOnPicture, W::Ink);
    GameObject& word{W::Child(bluetooth, "Text")};
    DevicesLook::Anchor(word, 0.0F, 0.0F, 1.0F, 1.0F, look.S(112.0F), look.S(24.0F), look.S(8.0F), look.S(8.0F));
    // Plain and without a key, since the word switches between two keys and ShowBluetooth writes
    // it.
    state.bluetoothText = &look.Plain(word, 24, W::Ink);
}

}  // namespace

KelvaraMenu& DevicesScreen::Build(engine::Scene& scene, const Options& options) {
    // AddPanel tells the phone from the tablet by a scale above 1, so a tablet scale over 1 would
    // also pick the phone's panel width.
    const DevicesLook look{options.phone ? 1.25F : 1.0F};
    GameObject& canvas{W::Canvas(scene, "Canvas", 0)};
    GameObject& background{W::Child(canvas, "Background")};
    background.GetComponent<RectTransform>()->StretchToParent();
    W::AddImage(background, W::Background).raycastTarget = false;

    GameObject& menuObject{W::Child(canvas, "KelvaraMenu")};
    auto& menu{*menuObject.AddComponent<KelvaraMenu>()};
    // The debugger is looked up for each line, so lines are dropped while none exists.
    menu.debugLog = [](std::string_view line) {
        if (Debugger* debugger = Debugger::instance()) {
            debugger->Log(line);
        }
    };

    GameObject& pageObject{W::Child(canvas, "devicesPage")};
    pageObject.GetComponent<RectTransform>()->StretchToParent();
    auto* page = pageObject.AddComponent<DevicesPage>();
    auto* fade = pageObject.AddComponent<UIObject>();
    fade->onEnableTransition = {UIObject::Transition::FADE};
    fade->onEnableTransitionDuration = 0.3F;
    fade->onDisableTransition = {UIObject::Transition::FADE};
    fade->onDisableTransitionDuration = 0.25F;
    fade->transitionAnimCurve = AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);
    page->panel = fade;
    page->kelvaraMenu = &menu;
    menu.devicesPage = page;
    auto* state = pageObject.AddComponent<DevicesPageState>();
    state->menu = &menu;

    TitleBar(pageObject, look);
    state->savedSection = &SavedSection(pageObject, menu, look);
    AddPanel(pageObject, menu, *state, look);
    GameObject& help{W::Child(pageObject, "EmptyHelp")};
    DevicesLook::Anchor(help, 0.1F, 0.0F, 0.9F, 0.0F);
    auto& helpRect{*help.GetComponent<RectTransform>()};
    helpRect.pivot = Vector2{0.5F, 1.0F};
    helpRect.anchoredPosition = Vector2{0.0F, 0.0F};
    helpRect.anchorMin = Vector2{0.1F, 1.0F};
    helpRect.anchorMax = Vector2{0.9F, 1.0F};
    // Spans 108 to 148 from the page's top, before scaling, just above the panels that start at
    // 156.
    helpRect.anchoredPosition = Vector2{0.0F, -look.S(108.0F)};
    helpRect.sizeDelta = Vector2{0.0F, look.S(40.0F)};
    look.Label(help, "UI_NoSavedDevicesHelp", 24, W::Muted, engine::TextAnchor::MiddleCenter);
    help.SetActive(false);
    state->emptyHelp = &help;

    // Both references are read without a check, so this loop has to come after SavedSection and
    // AddPanel. The listener holds the menu weakly, and a click after the menu is gone does
    // nothing.
    for (GameObject* button : {menu.addNewKelvaraBtn1.get(), menu.addNewKelvaraBtn2.get()}) {
        const engine::WeakRef<KelvaraMenu> weakMenu{&menu};
        button->GetComponent<engine::Button>()->onClick.AddPersistentListener([weakMenu] {
            if (KelvaraMenu* owner = weakMenu.get()) {
                owner->AddNewDevice();
            }
        });
    }
    // The dashboard that "Open dashboard" and the end of the fit check open.
    DashboardScreen::Options dashboardOptions;
    dashboardOptions.phone = options.phone;
    dashboardOptions.devicesPage = fade;
    const DashboardScreen::Built dashboard{DashboardScreen::Build(canvas, dashboardOptions)};
    // A dashboard passed in the options replaces the target of the cards' button only; the one
    // built here is still connected to the check below.
    SetCardTemplates(menu, look, options.dashboard != nullptr ? options.dashboard : &dashboard.dashboard->gameObject());
    KelvaraAddDevice& add{BuildAddDevicePages(canvas, menu, look)};
    // Built last, so that the check draws over the pages it is entered from.
    SignalQualityCheck& check{FitCheckScreen::Build(canvas, FitCheckScreen::Options{options.phone})};
    FitCheckScreen::Connect(add, check);
    DashboardScreen::Connect(check, *dashboard.dashboard);
    GraphsScreen::Build(canvas, GraphsScreen::Options{options.phone});
    SessionsScreen::Build(canvas, SessionsScreen::Options{options.phone});
    GuideScreen::Build(canvas, GuideScreen::Options{options.phone});
    LanguagePanel::Build(canvas, LanguagePanel::Options{options.phone});
    OscSettingsPanel::Build(canvas, OscSettingsPanel::Options{options.phone});
    return menu;
}

// Default options leave dashboard null, so the cards open the dashboard that Build makes; the same
// holds for the phone.
void DevicesScreen::BuildTablet(engine::Scene& scene) { Build(scene, Options{}); }

void DevicesScreen::BuildPhone(engine::Scene& scene) {
    Options options;
    options.phone = true;
    Build(scene, options);
}
