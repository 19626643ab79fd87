/*
 * Builds the dashboard's object tree once and hands its parts to the components that drive it.
 * Build sets the scale and frame, then makes the title bar, rail, pages, grid cells and overlays,
 * storing references to them in the DashboardPanel, which holds the behaviour. Child order
 * matters, since later siblings draw over earlier ones: statistics over the grid, help over the
 * pages, the tap blocker over both. A button built before its target gets its listener once the
 * target exists. Listeners hold weak references, so a click after the target is gone does nothing.
 * Connect ties the fit check's two exits to the finished dashboard.
 */
#include "scenes/DashboardScreen.h"

#include <cstdint>
#include <string>

#include "app/ApplicationManager.h"
#include "display/DashboardPanel.h"
#include "display/DashboardPanelAutomation.h"
#include "display/NavigatedPanel.h"
#include "display/ScaleWindow.h"
#include "display/StatisticsPanel.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/ToggleGroup.h"
#include "scenes/DashboardPanels.h"
#include "scenes/DashboardScreenParts.h"
#include "scenes/DevicesScreen.h"
#include "scenes/RecorderPlacement.h"
#include "signal/CalibrationPanel.h"
#include "signal/Impedance.h"
#include "signal/SignalQualityCheck.h"
#include "streaming/OscStreamer.h"
#include "ui/AnimationCurve.h"
#include "ui/FillingObject.h"
#include "ui/ToastDisplay.h"
#include "ui/UIObject.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using W = ShellWidgets;
using Colors = UIReference::Colors;

// Not passed through look.S, so the outer margin has the same value on the tablet and the phone.
constexpr float kMargin{32.0F};

// Attaches one eased fade for both directions, `in` long when the object is enabled and `out` long
// when it is disabled. The component is returned so that a caller can keep it and switch the
// object through it, as CrossDivider does.
UIObject& Fade(GameObject& object, float in, float out) {
    auto* fade = object.AddComponent<UIObject>();
    fade->onEnableTransition = {UIObject::Transition::FADE};
    fade->onEnableTransitionDuration = in;
    fade->onDisableTransition = {UIObject::Transition::FADE};
    fade->onDisableTransitionDuration = out;
    fade->transitionAnimCurve = AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);
    return *fade;
}

// The layout of one profile: the title bar's height, the tab rail's width (tablet) or the tab bar's height (phone).
struct Frame {
    // The band the pages keep free at the top: 16 units above the title bar plus the bar's own 88.
    float titleHeight;
    float railWidth;
    float barHeight;
};

// One of railWidth and barHeight is always 0: the tablet gets a 164-unit rail and no bar, the
// phone a 112-unit bar and no rail. TitleBar works out its height from the same 104 on its own, so
// the two numbers have to change together.
Frame FrameOf(const DevicesLook& look, bool phone) {
    return Frame{look.S(104.0F), phone ? 0.0F : look.S(164.0F), phone ? look.S(112.0F) : 0.0F};
}

// Makes one state of the live-feed button, a dot and a word stretched over the whole button. The
// on and off marks lie on top of each other, so just one of them may be active at a time.
GameObject& LiveMark(GameObject& button, const char* name, const char* key, const char* sprite, Colors color,
                     const DevicesLook& look) {
    GameObject& mark{W::Child(button, name)};
    mark.GetComponent<RectTransform>()->StretchToParent();
    GameObject& dot{W::Child(mark, "Dot")};
    DevicesLook::Pin(dot, 0.0F, 0.5F, look.S(28.0F), look.S(28.0F), look.S(24.0F), 0.0F);
    DevicesLook::Picture(dot, sprite, W::PaletteColor(color));
    GameObject& word{W::Child(mark, "Text")};
    // The dot ends at 24 + 28 = 52 units, so a word starting at 64 leaves 12 units between them.
    DevicesLook::Anchor(word, 0.0F, 0.0F, 1.0F, 1.0F, look.S(64.0F), look.S(16.0F));
    look.Label(word, key, 24, W::Ink, engine::TextAnchor::MiddleLeft, true);
    return mark;
}

// Builds the bar and wires the buttons whose target is the dashboard itself. The statistics and
// help buttons are handed back through the two reference parameters, because the page and the card
// they open are built later and add the listeners then.
void TitleBar(GameObject& root, DashboardPanel& dashboard, GameObject*& statisticsButton, GameObject*& helpButton,
              const DevicesLook& look) {
    GameObject& bar{W::Child(root, "TitleBar")};
    // Starts 16 units down and is 104 - 16 = 88 units high, so it ends where Frame::titleHeight
    // does.
    W::PlaceTopStretch(bar, kMargin, kMargin, look.S(16.0F), look.S(104.0F) - look.S(16.0F));

    engine::Button& back{look.IconButton(bar, "backToKVConnectionBtn", DevicesScreen::kBackPicture)};
    DevicesLook::Pin(back.gameObject(), 0.0F, 0.5F, look.S(80.0F), look.S(80.0F));
    dashboard.backToKVConnectionBtn = &back;
    // Shared by the back and live-feed listeners; a strong pointer here would dangle if the button
    // outlived the dashboard.
    const engine::WeakRef<DashboardPanel> weak{&dashboard};
    back.onClick.AddPersistentListener([weak] {
        if (DashboardPanel* d = weak.get()) {
            d->ShieldBackToKelvaraConnection();
        }
    });
    engine::Button& zoomOut{look.IconButton(bar, "zoomOutBtn", DashboardScreen::kZoomOutPicture)};
    DevicesLook::Pin(zoomOut.gameObject(), 0.0F, 0.5F, look.S(80.0F), look.S(80.0F));
    // Zoom-out has the same place and size as the back button, so it starts hidden and the two
    // must not be shown together.
    zoomOut.gameObject().SetActive(false);
    dashboard.zoomOutBtn = &zoomOut;

    GameObject& title{W::Child(bar, "Title")};
    DevicesLook::Anchor(title, 0.0F, 0.0F, 0.5F, 1.0F, look.S(108.0F), 0.0F);
    look.Label(title, "UI_Dashboard", 40, W::Ink, engine::TextAnchor::MiddleLeft, true);

    // Right to left: help, statistics, the elapsed time, the live-feed button.
    engine::Button& help{look.IconButton(bar, "openHelpButton", DevicesScreen::kHelpPicture)};
    DevicesLook::Pin(help.gameObject(), 1.0F, 0.5F, look.S(80.0F), look.S(80.0F));
    helpButton = &help.gameObject();
    engine::Button& statistics{look.IconButton(bar, "statisticsButton", DashboardScreen::kStatisticsPicture)};
    // Offsets count from the bar's right edge. Help takes 0 to 80, statistics 104 to 184, the
    // elapsed time 216 to 430 and the live-feed button 446 to 682, so widening one means moving
    // those to its left.
    DevicesLook::Pin(statistics.gameObject(), 1.0F, 0.5F, look.S(80.0F), look.S(80.0F), -look.S(104.0F), 0.0F);
    statisticsButton = &statistics.gameObject();

    GameObject& elapsed{W::Child(bar, "elapsedTimeUI")};
    DevicesLook::Pin(elapsed, 1.0F, 0.5F, look.S(214.0F), look.S(64.0F), -look.S(216.0F), 0.0F);
    engine::Text& elapsedText{look.Plain(elapsed, 28, W::Ink, engine::TextAnchor::MiddleRight, true)};
    // Formatted by the dashboard's own function, so the text shown before a session looks like the
    // running one.
    elapsedText.SetText(DashboardPanel::ElapsedText(0));
    dashboard.elapsedTimeUI = &elapsedText;

    engine::Button& live{W::AddButton(bar, "liveFeedButton", W::PanelLight, look.S(40.0F))};
    DevicesLook::Pin(live.gameObject(), 1.0F, 0.5F, look.S(236.0F), look.S(80.0F), -look.S(446.0F), 0.0F);
    dashboard.livefeedIsOnUI =
        &LiveMark(live.gameObject(), "livefeedIsOnUI", "UI_LiveOn", "pictures/ui/dot.svg", Colors::BrightGreen, look);
    dashboard.livefeedIsOffUI =
        &LiveMark(live.gameObject(), "livefeedIsOffUI", "UI_LiveOff", "pictures/ui/ring.svg", Colors::Gray, look);
    // The off mark stays active, so the button reads as off until the dashboard swaps the marks.
    dashboard.livefeedIsOnUI->SetActive(false);
    live.onClick.AddPersistentListener([weak] {
        if (DashboardPanel* d = weak.get()) {
            d->ToggleEEG();
        }
    });
}

// Builds one tab as a toggle in the rail's group. `index` sets its place, counted from the left on
// the phone and from the top on the tablet; the background, selection mark, icon and label are
// shared by both layouts and just placed differently.
engine::Toggle& Tab(GameObject& rail, const char* name, const char* key, const char* picture,
                    engine::ToggleGroup& group, bool phone, int index, const DevicesLook& look) {
    GameObject& object{W::Child(rail, name)};
    if (phone) {
        // A step of 300 units for tabs 280 wide leaves 20 between them; tab 1 starts at 300.
        DevicesLook::Pin(object, 0.0F, 0.5F, look.S(280.0F), look.S(88.0F), look.S(300.0F) * static_cast<float>(index),
                         0.0F);
    } else {
        // Downwards is negative y: a step of 132 units for tabs 116 high leaves 16 between them.
        DevicesLook::Pin(object, 0.5F, 1.0F, look.S(152.0F), look.S(116.0F), 0.0F,
                         -look.S(132.0F) * static_cast<float>(index));
    }
    engine::Image& background{W::AddImage(object, W::Panel, look.S(24.0F))};
    // Created before the icon and the label, so the highlight is drawn behind them.
    GameObject& selected{W::Child(object, "Selected")};
    selected.GetComponent<RectTransform>()->StretchToParent();
    engine::Image& mark{W::AddImage(selected, W::PaletteColor(Colors::BlueGreen), look.S(24.0F))};
    mark.raycastTarget = false;
    GameObject& icon{W::Child(object, "Icon")};
    GameObject& label{W::Child(object, "Label")};
    if (phone) {
        DevicesLook::Pin(icon, 0.0F, 0.5F, look.S(48.0F), look.S(48.0F), look.S(24.0F), 0.0F);
        DevicesLook::Anchor(label, 0.0F, 0.0F, 1.0F, 1.0F, look.S(84.0F), look.S(12.0F));
        look.Label(label, key, 24, W::Ink, engine::TextAnchor::MiddleLeft, true);
    } else {
        DevicesLook::Pin(icon, 0.5F, 1.0F, look.S(48.0F), look.S(48.0F), 0.0F, -look.S(16.0F));
        DevicesLook::Anchor(label, 0.0F, 0.0F, 1.0F, 0.0F, look.S(4.0F), look.S(4.0F));
        auto& labelRect{*label.GetComponent<RectTransform>()};
        // The anchors pin the label to the tab's bottom edge, so its height has to come from
        // sizeDelta. These three values replace the insets given to Anchor: a strip 40 units high,
        // 8 above the edge and 8 narrower than the tab, which is 4 on either side.
        labelRect.pivot = Vector2{0.5F, 0.0F};
        labelRect.sizeDelta = Vector2{-look.S(8.0F), look.S(40.0F)};
        labelRect.anchoredPosition = Vector2{0.0F, look.S(8.0F)};
        look.Label(label, key, 19, W::Ink, engine::TextAnchor::MiddleCenter, true);
    }
    DevicesLook::Picture(icon, picture, W::Ink);
    auto* toggle = object.AddComponent<engine::Toggle>();
    toggle->targetGraphic = &background;
    // The toggle shows and hides this graphic with its state, so the highlight needs no code of
    // its own.
    toggle->graphic = &mark;
    toggle->SetGroup(&group);
    return *toggle;
}

// Makes a full-size page and ties it to its tab. The pages lie on top of each other in `content`,
// and the NavigatedPanel gets the tab it belongs to as its toggle, while the tag tells which page
// it is.
NavigatedPanel& Page(GameObject& content, const char* name, const char* tag, engine::Toggle& tab) {
    GameObject& page{W::Child(content, name)};
    page.GetComponent<RectTransform>()->StretchToParent();
    page.SetTag(tag);
    auto* navigated = page.AddComponent<NavigatedPanel>();
    navigated->toggle = &tab;
    return *navigated;
}

// One zoomable cell, anchored to its quarter of the grid with a gap between the quarters. The curve panels draw
// their own card; the cell's own picture is then clear and only takes the taps that zoom it.
GameObject& Cell(GameObject& grid, const char* name, int column, int row, bool card, const DevicesLook& look) {
    GameObject& cell{W::Child(grid, name)};
    // Half of the gap is taken from either side of the middle. With kCellGap at 0.012, column 0
    // spans 0 to 0.494 and column 1 spans 0.506 to 1. Anchors grow upwards, so row 0 is the top
    // one, from 0.506 to 1.
    const float gap{DashboardScreen::kCellGap / 2.0F};
    const float xMin{column == 0 ? 0.0F : 0.5F + gap};
    const float xMax{column == 0 ? 0.5F - gap : 1.0F};
    const float yMin{row == 0 ? 0.5F + gap : 0.0F};
    const float yMax{row == 0 ? 1.0F : 0.5F - gap};
    DevicesLook::Anchor(cell, xMin, yMin, xMax, yMax);
    engine::Image& background{W::AddImage(cell, card ? W::Panel : Color::clear, look.S(24.0F))};
    auto* tap = cell.AddComponent<engine::Button>();
    tap->targetGraphic = &background;
    auto* window = cell.AddComponent<ScaleWindow>();
    // The window gets the cell's own button, so a tap anywhere on the cell's background can start
    // the zoom.
    window->tapReceiver = tap;
    return cell;
}

// Draws the two lines between the quarters under one parent, so that both fade together when the
// dashboard switches the divider.
void CrossDivider(GameObject& grid, DashboardPanel& dashboard) {
    GameObject& cross{W::Child(grid, "crossDivider")};
    cross.GetComponent<RectTransform>()->StretchToParent();
    for (const bool vertical : {true, false}) {
        GameObject& line{W::Child(cross, vertical ? "Vertical" : "Horizontal")};
        if (vertical) {
            DevicesLook::Anchor(line, 0.5F, 0.0F, 0.5F, 1.0F, -1.0F, -1.0F, 8.0F, 8.0F);
        } else {
            DevicesLook::Anchor(line, 0.0F, 0.5F, 1.0F, 0.5F, 8.0F, 8.0F, -1.0F, -1.0F);
        }
        W::AddImage(line, W::PanelLight).raycastTarget = false;
    }
    dashboard.crossDivider = &Fade(cross, 0.2F, 0.2F);
}

// Builds the calibration card and gives the CalibrationPanel its texts and buttons. Besides the
// buttons, a stop callback goes to the page and to the dashboard, so that either can end a
// calibration without knowing the panel.
void CalibrationPage(GameObject& page, DashboardPanel& dashboard, NavigatedPanel& navigated, bool phone,
                     const DevicesLook& look) {
    GameObject& card{W::Child(page, "CalibrationCard")};
    DevicesLook::Anchor(card, 0.2F, 0.12F, 0.8F, 0.88F);
    W::AddImage(card, W::Panel, look.S(36.0F)).raycastTarget = false;
    auto* calibration = card.AddComponent<CalibrationPanel>();
    // The body is stored in just one of the panel's two layout fields, the one for this profile.
    // isMobilePhone below gives the matching answer, so the panel does not look for the field left
    // empty.
    GameObject& body{W::Child(card, "Body")};
    body.GetComponent<RectTransform>()->StretchToParent(look.S(48.0F), look.S(48.0F), look.S(40.0F), look.S(40.0F));
    (phone ? calibration->mobilePanel : calibration->tabletPanel) = &body;
    calibration->isMobilePhone = [phone] { return phone; };

    GameObject& title{W::Child(body, "Title")};
    W::PlaceTopStretch(title, 0.0F, 0.0F, 0.0F, look.S(60.0F));
    look.Label(title, "UI_Calibration", 30, W::Ink, engine::TextAnchor::MiddleLeft, true);
    GameObject& desc{W::Child(body, "Description")};
    W::PlaceTopStretch(desc, 0.0F, 0.0F, look.S(72.0F), look.S(130.0F));
    look.Label(desc, "UI_CalibrationDesc", 24, W::Muted, engine::TextAnchor::UpperLeft);

    // Each entry pairs an axis with the address of the field that receives its text, so the loop
    // can build the three columns alike.
    const struct {
        const char* axis;
        engine::WeakRef<engine::Text>* field;
    } values[]{{"X", &calibration->valueX}, {"Y", &calibration->valueY}, {"Z", &calibration->valueZ}};
    float left{0.0F};
    for (const auto& v : values) {
        GameObject& column{W::Child(body, std::string{"Value"} + v.axis)};
        W::Place(column, left, look.S(230.0F), look.S(220.0F), look.S(120.0F));
        GameObject& axis{W::Child(column, "Axis")};
        W::PlaceTopStretch(axis, 0.0F, 0.0F, 0.0F, look.S(40.0F));
        look.Plain(axis, 24, W::Muted, engine::TextAnchor::MiddleLeft, true).SetText(v.axis);
        GameObject& number{W::Child(column, "Number")};
        W::PlaceTopStretch(number, 0.0F, 0.0F, look.S(44.0F), look.S(64.0F));
        engine::Text& text{look.Plain(number, 40, W::Ink, engine::TextAnchor::MiddleLeft, true)};
        text.SetText("-");
        *v.field = &text;
        // Columns are 230 units wide and 240 apart: X starts at 0, Y at 240 and Z at 480.
        left += look.S(240.0F);
    }

    engine::Button& start{look.TextButton(body, "startCalibrationButton", "UI_CalibrationStart", true)};
    DevicesLook::Pin(start.gameObject(), 0.0F, 0.0F, look.S(320.0F), look.S(88.0F));
    engine::Button& stop{look.TextButton(body, "stopCalibrationButton", "UI_CalibrationStop", false)};
    // Starts at 344, which is the start button's 320 units plus a gap of 24.
    DevicesLook::Pin(stop.gameObject(), 0.0F, 0.0F, look.S(320.0F), look.S(88.0F), look.S(344.0F), 0.0F);
    calibration->startCalibrationButton = &start;
    calibration->stopCalibrationButton = &stop;
    const engine::WeakRef<CalibrationPanel> weak{calibration};
    start.onClick.AddPersistentListener([weak] {
        if (CalibrationPanel* c = weak.get()) {
            c->ToggleCalibration(true);
        }
    });
    stop.onClick.AddPersistentListener([weak] {
        if (CalibrationPanel* c = weak.get()) {
            c->ToggleCalibration(false);
        }
    });
    // One callable for both owners, so a change to how calibration is stopped from outside is made
    // here once.
    const auto stopCalibration = [weak] {
        if (CalibrationPanel* c = weak.get()) {
            c->SimulatePressStopCalibration(false);
        }
    };
    navigated.stopCalibration = stopCalibration;
    dashboard.stopCalibration = stopCalibration;
}

// Builds a hidden message near the bottom of the screen. It hangs on the canvas and not on the
// dashboard's root, so hiding the root does not hide it.
GameObject& Toast(GameObject& canvas, const char* name, const char* key, const DevicesLook& look) {
    GameObject& toast{W::Child(canvas, name)};
    DevicesLook::Pin(toast, 0.5F, 0.0F, look.S(640.0F), look.S(88.0F), 0.0F, look.S(64.0F));
    W::AddImage(toast, W::PanelLight, look.S(44.0F)).raycastTarget = false;
    auto* group = toast.AddComponent<engine::CanvasGroup>();
    // Starts fully transparent and lets taps through, so a toast never stands in the way of the
    // controls beneath it when it is first activated.
    group->alpha = 0.0F;
    group->blocksRaycasts = false;
    GameObject& text{W::Child(toast, "Text")};
    text.GetComponent<RectTransform>()->StretchToParent(look.S(24.0F), look.S(24.0F), 0.0F, 0.0F);
    look.Label(text, key, 26, W::Ink, engine::TextAnchor::MiddleCenter, true).raycastTarget = false;
    toast.AddComponent<ToastDisplay>();
    toast.SetActive(false);
    return toast;
}

// Builds the dimmed overlay with its ring and word and returns it hidden. Whoever saves a session
// activates the returned object, which brings up all three at once.
GameObject& SavingIndicator(GameObject& root, const DevicesLook& look) {
    GameObject& dim{W::Child(root, "savingOngoingUI")};
    dim.GetComponent<RectTransform>()->StretchToParent();
    W::AddImage(dim, Color{0.0F, 0.0F, 0.0F, 0.6F});
    GameObject& ring{W::Child(dim, "Ring")};
    DevicesLook::Pin(ring, 0.5F, 0.5F, look.S(160.0F), look.S(160.0F));
    engine::Image& image{DevicesLook::Picture(ring, "pictures/ui/ring.svg", W::PaletteColor(Colors::BlueGreen))};
    // A radial fill lets the ring be drawn as a partial arc; with a plain image, a changing fill
    // amount would show nothing.
    image.type = engine::Image::Type::Filled;
    image.fillMethod = engine::Image::FillMethod::Radial360;
    ring.AddComponent<FillingObject>();
    GameObject& word{W::Child(dim, "Text")};
    // The ring reaches 80 units below the centre. The word, 60 units high and centred 130 below,
    // begins at 100, which leaves 20 between them.
    DevicesLook::Pin(word, 0.5F, 0.5F, look.S(600.0F), look.S(60.0F), 0.0F, -look.S(130.0F));
    look.Label(word, "UI_SavingSession", 26, W::Ink, engine::TextAnchor::MiddleCenter, true);
    dim.SetActive(false);
    return dim;
}

}  // namespace

DashboardScreen::Built DashboardScreen::Build(GameObject& canvas, const Options& options) {
    // The phone uses 1.25 times the tablet's scale. The same look goes to the builders in this
    // file and to those of the info, statistics and help parts, so they stay in proportion.
    const DevicesLook look{options.phone ? 1.25F : 1.0F};
    const Frame frame{FrameOf(look, options.phone)};
    // Comes before the cells, whose curves are put on these render layers.
    ScaleWindow::RegisterLineLayers();
    DashboardPanelAutomation::Install();

    GameObject& root{W::Child(canvas, "DashboardPanel")};
    root.GetComponent<RectTransform>()->StretchToParent();
    W::AddImage(root, W::Background);
    Fade(root, 0.3F, 0.25F);
    auto& dashboard{*root.AddComponent<DashboardPanel>()};
    dashboard.devicesPage = options.devicesPage;
    // The manager is looked up at the time of the call, not at build time, so it may appear later
    // or go away. Without a manager the answer is false.
    dashboard.canRecordRawEEG = [] {
        const ApplicationManager* app{ApplicationManager::instance()};
        return app != nullptr && app->CanRecordRawEEG();
    };
    dashboard.showExhibitBanner = [] {
        const ApplicationManager* app{ApplicationManager::instance()};
        return app != nullptr && app->showExhibitBanner;
    };

    GameObject* statisticsButton{nullptr};
    GameObject* helpButton{nullptr};
    // Must run before the statistics page and the help card are built: it fills the two button
    // pointers, which are dereferenced there without a check.
    TitleBar(root, dashboard, statisticsButton, helpButton, look);

    // The tab rail on the left (a bottom tab bar on the phone) and the pages beside it.
    GameObject& rail{W::Child(root, "TabRail")};
    if (options.phone) {
        DevicesLook::Anchor(rail, 0.0F, 0.0F, 1.0F, 0.0F, kMargin, kMargin);
        // The bar hangs on the bottom edge, so its height comes from sizeDelta, and the width is
        // the parent's less one margin on either side. These values replace the insets given to
        // Anchor.
        auto& railRect{*rail.GetComponent<RectTransform>()};
        railRect.pivot = Vector2{0.5F, 0.0F};
        railRect.sizeDelta = Vector2{-2.0F * kMargin, frame.barHeight};
        railRect.anchoredPosition = Vector2{0.0F, look.S(8.0F)};
    } else {
        DevicesLook::Anchor(rail, 0.0F, 0.0F, 0.0F, 1.0F, 0.0F, 0.0F, frame.titleHeight + look.S(24.0F), kMargin);
        // Anchor has already set the vertical insets, below the title and above the margin. Just
        // the x parts are replaced here; overwriting y would lose the rail's height.
        auto& railRect{*rail.GetComponent<RectTransform>()};
        railRect.pivot = Vector2{0.0F, 0.5F};
        railRect.sizeDelta = Vector2{frame.railWidth, railRect.sizeDelta.y};
        railRect.anchoredPosition = Vector2{kMargin, railRect.anchoredPosition.y};
    }
    auto* group = rail.AddComponent<engine::ToggleGroup>();
    engine::Toggle& eegTab{Tab(rail, "eegToggle", "UI_TabEEG", kEEGTabPicture, *group, options.phone, 0, look)};
    // The EEG tab starts selected. No listener is told, since the pages it belongs to do not exist
    // yet.
    eegTab.SetIsOnWithoutNotify(true);
    engine::Toggle& calibrationTab{
        Tab(rail, "calibrationToggle", "UI_TabCalibration", kCalibrationTabPicture, *group, options.phone, 1, look)};
    dashboard.eegToggle = &eegTab;
    dashboard.calibrationToggle = &calibrationTab;
    dashboard.calibrationTab = &calibrationTab.gameObject();

    GameObject& content{W::Child(root, "Pages")};
    // On the tablet the pages start at 32 + 164 + 24 = 220 units at scale 1, right of the rail. On
    // the phone the tab bar is 112 high and raised by 8, so a bottom inset of 112 + 24 leaves 16
    // units above it.
    const float left{options.phone ? kMargin : kMargin + frame.railWidth + look.S(24.0F)};
    const float bottom{options.phone ? frame.barHeight + look.S(24.0F) : kMargin};
    DevicesLook::Anchor(content, 0.0F, 0.0F, 1.0F, 1.0F, left, kMargin, frame.titleHeight + look.S(8.0F), bottom);

    NavigatedPanel& eegPage{Page(content, "EEGPage", NavigatedPanel::kEEGPanelTag, eegTab)};
    NavigatedPanel& calibrationPage{
        Page(content, "CalibrationPage", NavigatedPanel::kCalibrationPanelTag, calibrationTab)};
    dashboard.navigatedPanels = {&eegPage, &calibrationPage};

    GameObject& grid{W::Child(eegPage.gameObject(), "Grid")};
    grid.GetComponent<RectTransform>()->StretchToParent();
    // Built before the cells, so a cell that grows while zoomed is drawn over the lines.
    CrossDivider(grid, dashboard);
    const DashboardPanels::Options panelOptions{options.phone};
    GameObject& eegCell{Cell(grid, kEEGCell, 0, 0, false, look)};
    dashboard.rawEEGPanel = &DashboardPanels::BuildRawEEGPanel(eegCell, panelOptions);
    GameObject& bandsCell{Cell(grid, kBandsCell, 1, 0, false, look)};
    dashboard.frequencyBandPanel = &DashboardPanels::BuildFrequencyBandPanel(bandsCell, panelOptions);
    GameObject& mentalCell{Cell(grid, kMentalCell, 0, 1, false, look)};
    dashboard.mentalStatePanel = &DashboardPanels::BuildMentalStatePanel(mentalCell, panelOptions);
    GameObject& infoCell{Cell(grid, kInfoCell, 1, 1, true, look)};
    dashboardscreen::BuildInfoPanel(infoCell, look);

    // A later child of the EEG page than the grid, so it covers the cells when open, and it goes
    // away with that page when the tab changes. The two curve panels must exist by now, as the
    // next lines pass them on.
    StatisticsPanel& statistics{dashboardscreen::BuildStatisticsPage(eegPage.gameObject(), *statisticsButton, look)};
    statistics.MSP = dashboard.mentalStatePanel;
    statistics.FBP = dashboard.frequencyBandPanel;
    // The motion detector lives with the streamer, a persistent system beside the manager.
    statistics.movingBlocks = [streamer = engine::WeakRef<streaming::OscStreamer>{}]() mutable -> std::uint64_t {
        // The reference is kept inside the callback, so the search through the scene runs just
        // while there is no streamer yet or after the last one was destroyed. The count is 0 until
        // one is found.
        if (streamer.get() == nullptr) {
            streamer = engine::FindObjectOfType<streaming::OscStreamer>(true);
        }
        const streaming::OscStreamer* s{streamer.get()};
        return s != nullptr ? s->motion().movingBlocks() : 0;
    };
    dashboard.statisticsPanel = &statistics;
    // The impedance display (the raw EEG panel's measurement) restarts the statistics; both live with the
    // dashboard.
    if (auto* impedance = eegCell.GetComponent<Impedance>()) {
        // Without an Impedance on the cell this step is skipped and the statistics page still
        // works, just without the restart.
        const engine::WeakRef<StatisticsPanel> weakStatistics{&statistics};
        impedance->onToggleImpedanceEVent += [weakStatistics](bool on) {
            if (StatisticsPanel* s = weakStatistics.get()) {
                s->OnToggleImpedance(on);
            }
        };
    }

    CalibrationPage(calibrationPage.gameObject(), dashboard, calibrationPage, options.phone, look);

    GameObject& banner{W::Child(root, "exhibitBanner")};
    DevicesLook::Pin(banner, 0.5F, 1.0F, look.S(420.0F), look.S(44.0F), 0.0F, -look.S(2.0F));
    W::AddImage(banner, W::PaletteColor(Colors::YellowOrange), look.S(22.0F)).raycastTarget = false;
    GameObject& bannerText{W::Child(banner, "Text")};
    bannerText.GetComponent<RectTransform>()->StretchToParent(look.S(16.0F), look.S(16.0F), 0.0F, 0.0F);
    look.Label(bannerText, "UI_ExhibitBanner", 19, W::PaletteColor(Colors::DarkGray), engine::TextAnchor::MiddleCenter,
               true);
    // Hidden at first; whether it belongs on screen is answered by showExhibitBanner, set above.
    banner.SetActive(false);
    dashboard.exhibitBanner = &banner;

    GameObject& help{dashboardscreen::BuildHelpCard(root, look)};
    dashboard.helpGuidesPanel = {&help};
    // Taken from the card's fade component, so the button opens the card through the transition.
    const engine::WeakRef<UIObject> helpFade{help.GetComponent<UIObject>()};
    helpButton->GetComponent<engine::Button>()->onClick.AddPersistentListener([helpFade] {
        if (UIObject* card = helpFade.get()) {
            card->SetActive(true);
        }
    });

    // A clear picture over the whole dashboard that catches taps while active. It has to stay the
    // last child of the root, or anything added after it would still receive them.
    GameObject& blocker{W::Child(root, "uiblocker")};
    blocker.GetComponent<RectTransform>()->StretchToParent();
    W::AddImage(blocker, Color::clear);
    blocker.SetActive(false);
    dashboard.uiblocker = &blocker;

    dashboard.sessionStartedToast =
        Toast(canvas, "sessionStartedToast", "UI_SessionStarted", look).GetComponent<ToastDisplay>();
    dashboard.sessionStoppedToast =
        Toast(canvas, "sessionStoppedToast", "UI_SessionSaved", look).GetComponent<ToastDisplay>();

    // The saving indicator and the recorder stand beside the dashboard: a save that runs after it closed still
    // shows over the devices page, and the recorder finishes it.
    Built built;
    built.savingIndicator = &SavingIndicator(canvas, look);
    RecorderPlacement::Place(&canvas, dashboard, built.savingIndicator);

    // Hidden after all the wiring is done. The toasts and the saving indicator hang on the canvas,
    // so this does not reach them; they were hidden one by one.
    root.SetActive(false);
    built.dashboard = &dashboard;
    return built;
}

// Both exits share one handler, so finishing the check and skipping it lead to the same call. The
// check keeps no claim on the dashboard: once that is destroyed, the buttons do nothing here.
void DashboardScreen::Connect(SignalQualityCheck& check, DashboardPanel& dashboard) {
    const engine::WeakRef<DashboardPanel> weak{&dashboard};
    const auto open = [weak] {
        if (DashboardPanel* d = weak.get()) {
            d->GoToDashboard();
        }
    };
    check.onDoneButtonClicked.AddPersistentListener(open);
    check.onProceedButtonClicked.AddPersistentListener(open);
}
