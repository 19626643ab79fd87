/*
 * Builds a screen of EEG graphs on three tabbed pages and registers automation commands that open,
 * close and read it. GraphsScreen::Build puts the controller, the graph panel and the page
 * selector on one root, and the page builders fill their lists. The root is left inactive; Open
 * and Close switch it, and Close first turns the record toggle off so that its listener ends a
 * recording. Listeners hold weak references, while commands look the screen up when they run.
 * Several parts are found again by child name, so those names must stay in step.
 */
#include "scenes/GraphsScreen.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "display/DrawEEGGraphEX.h"
#include "display/DrawEEGGraphEX_ABDT.h"
#include "display/DrawEEGGraphEX_MentalState.h"
#include "display/EEG_Graph_Panel.h"
#include "display/QEEGSelector.h"
#include "display/useEEG.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/core/BuildScope.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Toggle.h"
#include "localization/LocalizeText.h"
#include "scenes/DevicesScreenParts.h"
#include "scenes/ShellWidgets.h"
#include "ui/PopUpPanel.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using W = ShellWidgets;
using Colors = UIReference::Colors;

constexpr float kMargin{48.0F};
// Must equal the canvas's height in units; both the width calculation and the height of the graph
// area are derived from it.
constexpr float kCanvasHeight{1200.0F};
// Raw graphs swing this far to either side of their middle line, while the curves of the other two
// pages run from 0 up to kCurveRange. Both are in mesh units, before the object's scale is
// applied.
constexpr float kRawHalfRange{60.0F};
constexpr float kCurveRange{110.0F};
// The band graphs' tops: relative powers of one channel add up to 1, and the higher bands rarely pass these.
constexpr std::array<float, 5> kBandMaxValues{1.0F, 0.6F, 0.6F, 0.6F, 0.3F};
// Keys, names and the maximum values above are read with one index, which also becomes the graph's
// freqType. A reordering has to be made in all three arrays.
constexpr std::array<const char*, 5> kBandKeys{"UI_Delta", "UI_Theta", "UI_Alpha", "UI_Beta", "UI_Gamma"};
constexpr std::array<const char*, 5> kBandNames{"Delta", "Theta", "Alpha", "Beta", "Gamma"};
// In index order of the mental-state buffer.
constexpr std::array<const char*, 3> kMentalKeys{"UI_Relaxation", "UI_Attention", "UI_MentalWorkload"};
constexpr std::array<const char*, 3> kMentalNames{"Relaxation", "Attention", "MentalWorkload"};
// The index of a tab is the page number passed to the selector, so this order must match the order
// in which Build creates the pages.
constexpr std::array<const char*, 3> kTabNames{"rawTab", "bandsTab", "mentalTab"};
constexpr std::array<const char*, 3> kTabKeys{"UI_GraphsRawTab", "UI_GraphsBandsTab", "UI_GraphsMentalTab"};
constexpr const char* kRecordingSavedKey{"UI_GraphsRecordingSaved"};
constexpr const char* kRecordingFailedKey{"UI_GraphsRecordingFailed"};

// The page geometry, in canvas units: the caption column on the left, the graphs beside it.
struct PageGeometry {
    // Captions and graphs are positioned from the same values, so a row's caption stays level with
    // its graph.
    float captionLeft;
    float captionWidth;
    float graphLeft;
    float graphWidth;
    float top;
    float height;
};

float CanvasWidth() {
    const engine::GuiSystem* gui{engine::GuiSystem::TryCurrent()};
    // Without a GUI system, or with a screen height of zero, a width of 1920 stands in, which also
    // avoids a division by zero. Otherwise 2560 by 1600 pixels gives 1920 units and 2400 by 1080
    // about 2667.
    if (gui == nullptr || gui->screenHeight() <= 0) {
        return 1920.0F;
    }
    // The canvas is matched on its 1200-unit height.
    return kCanvasHeight * static_cast<float>(gui->screenWidth()) / static_cast<float>(gui->screenHeight());
}

// Anchored at the page's top-left corner: x right, y down from the top.
RectTransform& AtTopLeft(GameObject& object, float x, float y, float width, float height, Vector2 pivot) {
    // The pivot chooses which point of the object lands on (x, y): captions use the top-left
    // corner, raw graphs the middle of the left edge, and curve graphs the bottom-left corner.
    auto& rect{*object.GetComponent<RectTransform>()};
    rect.anchorMin = Vector2{0.0F, 1.0F};
    rect.anchorMax = Vector2{0.0F, 1.0F};
    rect.pivot = pivot;
    rect.sizeDelta = Vector2{width, height};
    rect.anchoredPosition = Vector2{x, -y};
    return rect;
}

// Builds a row of box, check mark and label. The row's own size is not set here; the caller pins
// it. The box, the mark and the label ignore raycasts, so a tap on them reaches the row's
// background, which belongs to the toggle.
engine::Toggle& MakeToggle(GameObject& parent, const std::string& name, const char* key, const char* picture,
                           const engine::Color& markColor, const DevicesLook& look) {
    GameObject& object{W::Child(parent, name)};
    engine::Image& background{W::AddImage(object, W::PanelLight, look.S(40.0F))};
    auto* toggle = object.AddComponent<engine::Toggle>();
    toggle->targetGraphic = &background;
    GameObject& box{W::Child(object, "Box")};
    DevicesLook::Pin(box, 0.0F, 0.5F, look.S(48.0F), look.S(48.0F), look.S(22.0F));
    W::AddImage(box, W::Panel, look.S(10.0F)).raycastTarget = false;
    GameObject& check{W::Child(box, "Checkmark")};
    check.GetComponent<RectTransform>()->StretchToParent(look.S(6.0F), look.S(6.0F), look.S(6.0F), look.S(6.0F));
    engine::Image& mark{DevicesLook::Picture(check, picture, markColor)};
    mark.raycastTarget = false;
    toggle->graphic = &mark;
    GameObject& label{W::Child(object, "Label")};
    // The label starts at 86: the box's offset of 22, its width of 48 and a gap of 16.
    DevicesLook::Anchor(label, 0.0F, 0.0F, 1.0F, 1.0F, look.S(86.0F), look.S(20.0F));
    look.Label(label, key, 24, W::Ink, engine::TextAnchor::MiddleLeft, true).raycastTarget = false;
    return *toggle;
}

// Adds one entry to each of the selector's two lists, so equal positions in them belong to the
// same page and the order of calls fixes the page numbers. The page builders fetch the "Graphs"
// child by name, without a check.
GameObject& Page(GameObject& content, const char* name, QEEGSelector& selector) {
    GameObject& page{W::Child(content, name)};
    page.GetComponent<RectTransform>()->StretchToParent();
    selector.graphPanels.emplace_back(page.AddComponent<engine::CanvasGroup>());
    GameObject& graphs{W::Child(page, "Graphs")};
    graphs.GetComponent<RectTransform>()->StretchToParent();
    selector.graphs.emplace_back(&graphs);
    return page;
}

void Caption(GameObject& page, const std::string& name, const char* key, const char* detailKey, const char* suffix,
             float top, float height, const PageGeometry& g, const DevicesLook& look) {
    GameObject& caption{W::Child(page, name + "Caption")};
    AtTopLeft(caption, g.captionLeft, top, g.captionWidth, height, Vector2{0.0F, 1.0F});
    GameObject& title{W::Child(caption, "Title")};
    // With a detail line the title takes the upper half of the caption; without one it takes the
    // full height and is centred on the row.
    DevicesLook::Anchor(title, 0.0F, detailKey != nullptr ? 0.5F : 0.0F, 1.0F, 1.0F);
    LocalizeText& label{W::AddLabel(title, key, look.Type(28), W::Ink, engine::TextAnchor::MiddleLeft)};
    label.suffix = suffix;
    title.GetComponent<engine::Text>()->SetFontStyle(engine::FontStyle::Bold);
    if (detailKey != nullptr) {
        GameObject& detail{W::Child(caption, "Detail")};
        DevicesLook::Anchor(detail, 0.0F, 0.0F, 1.0F, 0.5F);
        look.Label(detail, detailKey, 22, W::Muted, engine::TextAnchor::UpperLeft);
    }
}

// A graph object in the page's graph area, scaled uniformly so that `range` mesh units fill `height`.
GameObject& GraphObject(GameObject& graphs, const std::string& name, float top, float height, float range,
                        Vector2 pivot, const PageGeometry& g, float& scale) {
    GameObject& object{W::Child(graphs, name)};
    // The scale is also passed back, because callers need it to turn canvas units into mesh units.
    // A height of 165 and a range of 110 give 1.5; a graph 1392 wide then gets a rect of 928
    // units, which the scale brings back to 1392.
    scale = height / range;
    RectTransform& rect{AtTopLeft(object, g.graphLeft, top, g.graphWidth / scale, range, pivot)};
    rect.localScale = Vector3{scale, scale, 1.0F};
    return object;
}

struct LegendItem {
    // The name is used for the chip and label objects, the key for the text that is shown.
    const char* name;
    const char* key;
    engine::Color color;
};

// A line of colour chips with their meaning, above the page's first graph.
void Legend(GameObject& page, std::span<const LegendItem> items, float itemWidth, const PageGeometry& g,
            const DevicesLook& look) {
    GameObject& legend{W::Child(page, "Legend")};
    // The line is 40 high and starts 44 above the first graph, which leaves a gap of 4. The page's
    // top offset has to leave room for it.
    AtTopLeft(legend, g.graphLeft, g.top - look.S(44.0F), g.graphWidth, look.S(40.0F), Vector2{0.0F, 1.0F});
    float x{0.0F};
    for (const LegendItem& item : items) {
        GameObject& chip{W::Child(legend, std::string{item.name} + "Chip")};
        DevicesLook::Pin(chip, 0.0F, 0.5F, look.S(30.0F), look.S(8.0F), x);
        W::AddImage(chip, item.color, look.S(4.0F)).raycastTarget = false;
        GameObject& label{W::Child(legend, item.name)};
        // The text begins 12 after the 30-wide chip and ends 18 before the next item, since 42 +
        // itemWidth - 60 = itemWidth - 18. The item width arrives already scaled by the caller.
        DevicesLook::Pin(label, 0.0F, 0.5F, itemWidth - look.S(60.0F), look.S(40.0F), x + look.S(42.0F));
        look.Label(label, item.key, 22, W::Muted);
        x += itemWidth;
    }
}

// Shares the height among four equal rows, one per channel. A raw signal goes both above and below
// zero, so each graph is placed by the middle of its row and takes 0.8 of the row's height.
void RawPage(GameObject& content, QEEGSelector& selector, EEG_Graph_Panel& panel, const PageGeometry& g,
             const DevicesLook& look) {
    GameObject& page{Page(content, "rawPage", selector)};
    GameObject& graphs{*page.FindChild("Graphs")};
    const LegendItem clipped[]{{"Clipped", "UI_GraphsRawClipped", W::PaletteColor(Colors::Red)}};
    Legend(page, clipped, look.S(900.0F), g, look);
    const float row{g.height / 4.0F};
    for (int channel = 0; channel < 4; ++channel) {
        const std::string number{std::to_string(channel + 1)};
        const float top{g.top + row * static_cast<float>(channel)};
        Caption(page, "Channel" + number, "UI_GraphsChannel", nullptr, (" " + number).c_str(), top, row, g, look);
        float scale{1.0F};
        const float lineWidth{1.0F};
        // The range includes the line's width on both sides, 2 * (60 + 1) = 122 units, so that a
        // stroke at the full amplitude still fits in its rect.
        GameObject& object{GraphObject(graphs, "rawGraph" + number, top + row / 2.0F, row * 0.8F,
                                       2.0F * (kRawHalfRange + lineWidth), Vector2{0.0F, 0.5F}, g, scale)};
        auto* graph = object.AddComponent<DrawEEGGraphEX>();
        graph->channel = channel;
        graph->baseColors = {W::PaletteColor(Colors::BlueGreen), W::PaletteColor(Colors::Red)};
        graph->lineWidth = lineWidth;
        graph->amplitude = kRawHalfRange;
        // The window's points have WINDOW_SIZE - 1 gaps between them, so this step puts the last
        // point on the right edge. Dividing by the scale turns the canvas width into mesh units.
        graph->interval = g.graphWidth / scale / static_cast<float>(DrawEEGGraphEX::WINDOW_SIZE - 1);
        // Added in channel order, which StateOf passes on: entry 0 of its raw array is the first
        // channel.
        panel.graphs_raw.emplace_back(graph);
    }
}

template <class Graph>
Graph& CurveGraph(GameObject& graphs, const std::string& name, float top, float height, const PageGeometry& g,
                  float& scale) {
    // Pivot at the bottom-left corner: the curves run from 0 up to the amplitude.
    GameObject& object{GraphObject(graphs, name, top + height, height, kCurveRange, Vector2{0.0F, 0.0F}, g, scale)};
    auto* graph = object.template AddComponent<Graph>();
    graph->baseColors = {W::PaletteColor(Colors::BlueGreen), W::PaletteColor(Colors::YellowOrange)};
    graph->amplitude = kCurveRange;
    graph->interval = g.graphWidth / scale / static_cast<float>(DrawEEGGraphEX_Curve::WINDOW_SIZE);
    // Both widths are in mesh units, so the object's scale enlarges them on screen along with the
    // curve.
    graph->lineWidth = 1.2F;
    graph->redLineWidth = 1.6F;
    return *graph;
}

// Five rows, one per band. The graph starts 0.1 of a row down and takes 0.8, which leaves the same
// gap below it and keeps neighbouring curves apart.
void BandsPage(GameObject& content, QEEGSelector& selector, EEG_Graph_Panel& panel, const PageGeometry& g,
               const DevicesLook& look) {
    GameObject& page{Page(content, "bandsPage", selector)};
    GameObject& graphs{*page.FindChild("Graphs")};
    const float row{g.height / 5.0F};
    for (std::size_t band = 0; band < kBandKeys.size(); ++band) {
        const float top{g.top + row * static_cast<float>(band)};
        Caption(page, kBandNames[band], kBandKeys[band], "UI_GraphsBandsChannel", "", top, row, g, look);
        float scale{1.0F};
        auto& graph{CurveGraph<DrawEEGGraphEX_ABDT>(graphs, std::string{"bandGraph"} + kBandNames[band],
                                                    top + row * 0.1F, row * 0.8F, g, scale)};
        // The loop index selects the band in the graph as well as its caption and maximum, so they
        // cannot drift apart while the arrays share one order.
        graph.freqType = static_cast<int>(band);
        graph.maxValue = kBandMaxValues[band];
        graph.steps = 4;
        panel.graphs_ABDT.emplace_back(&graph);
    }
}

// Creates a small bar just right of the graph, anchored to its bottom-right corner, so that a y of
// 0 means the baseline. The vertical pivot is the middle, which puts the bar's centre on the
// marked value.
engine::RectTransform& Marker(GameObject& graph, const char* name, const engine::Color& color, float scale,
                              const DevicesLook& look) {
    GameObject& marker{W::Child(graph, name)};
    auto& rect{*marker.GetComponent<RectTransform>()};
    rect.anchorMin = Vector2{1.0F, 0.0F};
    rect.anchorMax = Vector2{1.0F, 0.0F};
    rect.pivot = Vector2{0.0F, 0.5F};
    // The marker is a child of a scaled graph, so its sizes are divided by that scale to cancel
    // it. Its width comes out as S(30) on screen whatever the row's height.
    rect.sizeDelta = Vector2{look.S(30.0F) / scale, look.S(8.0F) / scale};
    rect.anchoredPosition = Vector2{look.S(10.0F) / scale, 0.0F};
    W::AddImage(marker, color, look.S(4.0F) / scale).raycastTarget = false;
    return rect;
}

void MentalPage(GameObject& content, QEEGSelector& selector, EEG_Graph_Panel& panel, const PageGeometry& g,
                const DevicesLook& look) {
    GameObject& page{Page(content, "mentalPage", selector)};
    GameObject& graphs{*page.FindChild("Graphs")};
    // The same three colours are given to the markers further down; the legend explains them only
    // while both places agree.
    const LegendItem items[]{{"Highest", "UI_GraphsHighest", W::PaletteColor(Colors::BrightGreen)},
                             {"Average", "UI_GraphsAverage", W::PaletteColor(Colors::LightGray)},
                             {"Lowest", "UI_GraphsLowest", W::PaletteColor(Colors::Orange)}};
    Legend(page, items, look.S(360.0F), g, look);
    const float row{g.height / 3.0F};
    for (std::size_t type = 0; type < kMentalKeys.size(); ++type) {
        const float top{g.top + row * static_cast<float>(type)};
        Caption(page, kMentalNames[type], kMentalKeys[type], nullptr, "", top, row, g, look);
        float scale{1.0F};
        // The graph takes 0.75 of the row after a gap of 0.1, leaving 0.15 free below it.
        auto& graph{CurveGraph<DrawEEGGraphEX_MentalState>(graphs, std::string{"mentalGraph"} + kMentalNames[type],
                                                           top + row * 0.1F, row * 0.75F, g, scale)};
        // The index picks the state in the mental-state buffer, so the name and key arrays must
        // keep that buffer's order.
        graph.mentalStateType = static_cast<int>(type);
        // The link caps the mental-state values at 1.
        graph.maxValue = 1.0F;
        graph.steps = 5;
        // The markers are made as children of the graph they describe and so use its mesh units;
        // StateOf later reads their heights back.
        graph.highestRange =
            &Marker(graph.gameObject(), "highestRange", W::PaletteColor(Colors::BrightGreen), scale, look);
        graph.averageRange =
            &Marker(graph.gameObject(), "averageRange", W::PaletteColor(Colors::LightGray), scale, look);
        graph.lowestRange = &Marker(graph.gameObject(), "lowestRange", W::PaletteColor(Colors::Orange), scale, look);
        panel.graphs_MentalState.emplace_back(&graph);
    }
}

// The controller's text lines: a developer's readout, kept hidden.
void Readings(GameObject& root, useEEG& controller, const DevicesLook& look) {
    GameObject& readings{W::Child(root, "readings")};
    readings.GetComponent<RectTransform>()->StretchToParent();
    // Pairs an object name with the address of the controller field that will refer to its text. A
    // further reading takes one more row here and nothing in the loop.
    const struct {
        const char* name;
        engine::WeakRef<engine::Text>* field;
    } lines[]{{"attentionText", &controller.attentionText},
              {"relaxationText", &controller.relaxationText},
              {"mentalWLText", &controller.mentalWLText},
              {"accelerometerX", &controller.accelerometerX},
              {"accelerometerY", &controller.accelerometerY},
              {"accelerometerZ", &controller.accelerometerZ},
              {"channel1", &controller.channel1},
              {"channel2", &controller.channel2},
              {"channel3", &controller.channel3},
              {"channel4", &controller.channel4}};
    float top{look.S(260.0F)};
    for (const auto& line : lines) {
        GameObject& object{W::Child(readings, line.name)};
        W::PlaceTopStretch(object, kMargin, kMargin, top, look.S(30.0F));
        *line.field = &look.Plain(object, 20, W::Muted);
        // Rows are 30 high and 32 apart, so the tenth one starts 288 below the first, before
        // scaling.
        top += look.S(32.0F);
    }
    readings.SetActive(false);
}

// Recolours the tabs found, so the previously active one goes back to the plain colour without
// being remembered. An index outside 0 to 2 leaves none highlighted, and a missing tab or image is
// skipped.
void HighlightTab(GameObject& root, int active) {
    GameObject* tabs{root.FindChild("Tabs")};
    if (tabs == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < kTabNames.size(); ++i) {
        GameObject* tab{tabs->FindChild(kTabNames[i])};
        if (auto* image = tab != nullptr ? tab->GetComponent<engine::Image>() : nullptr) {
            image->color = static_cast<int>(i) == active ? W::Accent : W::PanelLight;
        }
    }
}

void Tabs(GameObject& root, QEEGSelector& selector, const DevicesLook& look) {
    GameObject& tabs{W::Child(root, "Tabs")};
    W::PlaceTopStretch(tabs, kMargin, kMargin, look.S(150.0F), look.S(76.0F));
    const engine::WeakRef<QEEGSelector> weakSelector{&selector};
    const engine::WeakRef<GameObject> weakRoot{&root};
    for (std::size_t i = 0; i < kTabNames.size(); ++i) {
        engine::Button& tab{look.TextButton(tabs, kTabNames[i], kTabKeys[i], false)};
        // Tabs are 380 wide and 396 apart, a gap of 16: they start at 0, 396 and 792 before
        // scaling.
        DevicesLook::Pin(tab.gameObject(), 0.0F, 0.5F, look.S(380.0F), look.S(76.0F),
                         look.S(396.0F) * static_cast<float>(i));
        const int page{static_cast<int>(i)};
        // The page number is captured by value, so each button keeps its own. Switching the page
        // and colouring the tabs are separate steps, and both are needed.
        tab.onClick.AddPersistentListener([weakSelector, weakRoot, page] {
            if (QEEGSelector* s = weakSelector.get()) {
                s->ActivatePanel(page);
            }
            if (GameObject* r = weakRoot.get()) {
                HighlightTab(*r, page);
            }
        });
    }
}

void RecordControls(GameObject& bar, GameObject& root, useEEG& controller, const DevicesLook& look) {
    engine::Toggle& record{MakeToggle(bar, "recordToggle", "UI_GraphsRecord", GraphsScreen::kRecordPicture,
                                      W::PaletteColor(Colors::Red), look)};
    DevicesLook::Pin(record.gameObject(), 1.0F, 0.5F, look.S(280.0F), look.S(88.0F));
    engine::Toggle& stamped{
        MakeToggle(bar, "timeStampedToggle", "UI_GraphsTimeStamped", GraphsScreen::kRecordPicture, W::Accent, look)};
    // The offset of 300 clears the 280-wide record toggle with a gap of 20. Together they reach
    // 820 in from the right edge, which is why the title keeps 860 free there.
    DevicesLook::Pin(stamped.gameObject(), 1.0F, 0.5F, look.S(520.0F), look.S(88.0F), -look.S(300.0F));
    const engine::WeakRef<useEEG> weak{&controller};
    const engine::WeakRef<engine::Toggle> weakRecord{&record};
    record.onValueChanged.AddPersistentListener([weak, weakRecord](bool on) {
        // The controller is looked up on every change, and without it the toggle has no further
        // effect.
        useEEG* c{weak.get()};
        if (c == nullptr) {
            return;
        }
        PopUpPanel* popup{PopUpPanel::instance()};
        if (!on) {
            // Read before stopping, because afterwards it could not tell whether a recording had
            // been running. The message about a saved recording appears just in that case.
            const bool wasRecording{c->isRecording()};
            c->stopRecording();
            if (wasRecording && popup != nullptr) {
                popup->ShowPopUp(kRecordingSavedKey, true, false);
            }
            return;
        }
        c->initRecording();
        if (!c->isRecording()) {
            // The folder could not be made: nothing records, the screen goes on.
            if (engine::Toggle* t = weakRecord.get()) {
                // Put back silently; a notifying change would run this listener again with false
                // and go through the stop branch for a recording that did not start.
                t->SetIsOnWithoutNotify(false);
            }
            if (popup != nullptr) {
                popup->ShowPopUp(kRecordingFailedKey, true, false);
            }
        }
    });
    stamped.onValueChanged.AddPersistentListener([weak](bool timeStamped) {
        // Time-stamped is the opposite of overwriting, so the flag is flipped when the two are
        // equal. With overwriting on, choosing time-stamped flips it; if overwriting is already
        // off, nothing is done.
        if (useEEG* c = weak.get(); c != nullptr && c->overwriteRecording == timeStamped) {
            c->toggleOverwriteRecording();
        }
    });
    (void)root;
}

// The screen is recognised by its controller, which Build puts on the root. A closed screen is
// inactive, so the search has to take in inactive objects for the open command to work.
GameObject* FindScreen() {
    useEEG* controller{engine::FindObjectOfType<useEEG>(true)};
    return controller != nullptr ? &controller->gameObject() : nullptr;
}

// A graph without a mesh graphic counts as zero vertices, so the state can be read before it has
// one.
int VertexCount(const engine::MeshGraphic* graphic) { return graphic != nullptr ? graphic->mesh().vertexCount() : 0; }

// The window is a ring whose start index is its oldest entry, so the newest lies just before it.
// Adding WINDOW_SIZE first keeps the index from going negative: start 0 gives WINDOW_SIZE - 1 and
// start 5 gives 4.
float NewestOf(const std::array<float, DrawEEGGraphEX_Curve::WINDOW_SIZE>& window, int windowStart) {
    return window[static_cast<std::size_t>((windowStart + DrawEEGGraphEX_Curve::WINDOW_SIZE - 1) %
                                           DrawEEGGraphEX_Curve::WINDOW_SIZE)];
}

// Expects a root made by Build: the three components and the markers are used without checks. The
// arrays follow the order in which the page builders added their graphs.
nlohmann::json StateOf(GameObject& root) {
    const useEEG* controller{root.GetComponent<useEEG>()};
    const QEEGSelector* selector{root.GetComponent<QEEGSelector>()};
    const EEG_Graph_Panel* panel{root.GetComponent<EEG_Graph_Panel>()};
    nlohmann::json state{{"open", root.activeInHierarchy()},        {"connected", controller->currentlyReceivingEEG},
                         {"recording", controller->isRecording()},  {"overwrite", controller->overwriteRecording},
                         {"folder", controller->recordingFolder()}, {"page", selector->activePanel()}};
    nlohmann::json raw = nlohmann::json::array();
    for (const auto& g : panel->graphs_raw) {
        const DrawEEGGraphEX* graph{g.get()};
        // The last sample of the newest block.
        const int newest{(graph->windowStartIndex() + DrawEEGGraphEX::WINDOW_SIZE - 1) % DrawEEGGraphEX::WINDOW_SIZE};
        raw.push_back(nlohmann::json::object({{"newest", graph->window()[static_cast<std::size_t>(newest)]},
                                              {"vertices", VertexCount(graph->meshGraphic())}}));
    }
    nlohmann::json bands = nlohmann::json::array();
    for (const auto& g : panel->graphs_ABDT) {
        bands.push_back(nlohmann::json::object({{"newest", NewestOf(g.get()->window(), g.get()->windowStartIndex())},
                                                {"vertices", VertexCount(g.get()->meshGraphic())}}));
    }
    nlohmann::json mental = nlohmann::json::array();
    for (const auto& g : panel->graphs_MentalState) {
        const DrawEEGGraphEX_MentalState* graph{g.get()};
        // The three mark heights are positions in the graph's own units, before its scale, and not
        // canvas units.
        mental.push_back(nlohmann::json::object({{"newest", NewestOf(graph->window(), graph->windowStartIndex())},
                                                 {"vertices", VertexCount(graph->meshGraphic())},
                                                 {"highest", graph->highestRange.get()->anchoredPosition.y},
                                                 {"average", graph->averageRange.get()->anchoredPosition.y},
                                                 {"lowest", graph->lowestRange.get()->anchoredPosition.y}}));
    }
    state["raw"] = raw;
    state["bands"] = bands;
    state["mental"] = mental;
    return state;
}

void RegisterCommands() {
    engine::AutomationDriver* driver{engine::AutomationDriver::Current()};
    // Without an automation driver there is nothing to register with, and the screen works as
    // usual.
    if (driver == nullptr) {
        return;
    }
    // Registered again by every build (the same handlers); they act on whichever screen is loaded when asked.
    driver->RegisterCommand(GraphsScreen::kOpenCommand, [](const nlohmann::json&) {
        GameObject* root{FindScreen()};
        if (root == nullptr) {
            return engine::CommandStep::Error("no graphs screen is loaded");
        }
        GraphsScreen::Open(*root);
        // The reply waits a frame so that the opened screen has had one before the caller goes on.
        // It is a fixed answer, not read back from the screen; the state command reports the
        // actual one.
        return engine::CommandStep::AfterFrames(1, [] {
            return engine::CommandStep::Answer(nlohmann::json{{"open", true}});
        });
    });
    driver->RegisterCommand(GraphsScreen::kCloseCommand, [](const nlohmann::json&) {
        GameObject* root{FindScreen()};
        if (root == nullptr) {
            return engine::CommandStep::Error("no graphs screen is loaded");
        }
        // Uses the same path as the back button, so a running recording is ended here too.
        GraphsScreen::Close(*root);
        return engine::CommandStep::AfterFrames(1, [] {
            return engine::CommandStep::Answer(nlohmann::json{{"open", false}});
        });
    });
    driver->RegisterCommand(GraphsScreen::kStateCommand, [](const nlohmann::json&) {
        GameObject* root{FindScreen()};
        if (root == nullptr) {
            return engine::CommandStep::Error("no graphs screen is loaded");
        }
        // Answers at once and changes nothing, and it also works while the screen is closed.
        return engine::CommandStep::Answer(StateOf(*root));
    });
}

}  // namespace

GameObject& GraphsScreen::Build(GameObject& canvas, const Options& options) {
    // Sizes given through this look are enlarged for phones, while kMargin and kCanvasHeight stay
    // as they are.
    const DevicesLook look{options.phone ? 1.25F : 1.0F};
    // Held until the function returns, so the whole tree is created within this scope.
    const engine::BuildScope build;
    GameObject& root{W::Child(canvas, kRootName)};
    root.GetComponent<RectTransform>()->StretchToParent();
    W::AddImage(root, W::Background);
    // The three components come before the rest because the helpers below fill their lists and
    // fields. They have to share the root, where StateOf looks for them.
    auto* controller = root.AddComponent<useEEG>();
    auto* panel = root.AddComponent<EEG_Graph_Panel>();
    auto* selector = root.AddComponent<QEEGSelector>();

    GameObject& bar{W::Child(root, "TitleBar")};
    W::PlaceTopStretch(bar, kMargin, kMargin, look.S(24.0F), look.S(104.0F));
    engine::Button& back{look.IconButton(bar, "backBtn", kBackPicture)};
    DevicesLook::Pin(back.gameObject(), 0.0F, 0.5F, look.S(88.0F), look.S(88.0F));
    const engine::WeakRef<GameObject> weakRoot{&root};
    back.onClick.AddPersistentListener([weakRoot] {
        if (GameObject* r = weakRoot.get()) {
            Close(*r);
        }
    });
    GameObject& title{W::Child(bar, "Title")};
    // The left inset clears the 88-wide back button and the right one the two toggles.
    DevicesLook::Anchor(title, 0.0F, 0.0F, 1.0F, 1.0F, look.S(120.0F), look.S(860.0F));
    look.Label(title, "UI_Graphs", 40, W::Ink, engine::TextAnchor::MiddleLeft, true);
    RecordControls(bar, root, *controller, look);
    Tabs(root, *selector, look);
    // The lookup works only after the call above has created the "Tabs" child.
    panel->selectionList = root.FindChild("Tabs");

    const float contentTop{look.S(250.0F)};
    GameObject& hint{W::Child(root, "notConnectedHint")};
    // The hint occupies the area that the graphs take once they are shown; until then the content
    // is inactive.
    DevicesLook::Anchor(hint, 0.0F, 0.0F, 1.0F, 1.0F, kMargin * 2.0F, kMargin * 2.0F, contentTop, kMargin);
    look.Label(hint, "UI_GraphsNotConnected", 30, W::Muted, engine::TextAnchor::MiddleCenter);

    GameObject& content{W::Child(root, "graphsContent")};
    DevicesLook::Anchor(content, 0.0F, 0.0F, 1.0F, 1.0F, kMargin, kMargin, contentTop, kMargin);
    W::AddImage(content, W::Panel, look.S(36.0F)).raycastTarget = false;
    // Taken once, while building: the graphs' rects and point spacing are plain numbers worked out
    // from this width. A canvas 1920 wide leaves 1920 - 96 = 1824.
    const float contentWidth{CanvasWidth() - 2.0F * kMargin};
    const float contentHeight{kCanvasHeight - contentTop - kMargin};
    PageGeometry geometry{};
    geometry.captionLeft = look.S(36.0F);
    geometry.captionWidth = look.S(300.0F);
    geometry.graphLeft = geometry.captionLeft + geometry.captionWidth + look.S(24.0F);
    // Room on the right for the range marks.
    geometry.graphWidth = contentWidth - geometry.graphLeft - look.S(72.0F);
    // Leaves room for the legend, which begins 44 above this line and so stays 12 inside the
    // panel, before scaling.
    geometry.top = look.S(56.0F);
    geometry.height = contentHeight - geometry.top - look.S(20.0F);
    // The order of these three calls sets the page numbers used by the tabs: raw 0, bands 1,
    // mental 2.
    RawPage(content, *selector, *panel, geometry, look);
    BandsPage(content, *selector, *panel, geometry, look);
    MentalPage(content, *selector, *panel, geometry, look);
    // Hands the content to the controller's list of objects to activate on connection, and then
    // hides it, so the graphs stay out of sight before that.
    controller->activateUponConnection.emplace_back(&content);
    content.SetActive(false);

    Readings(root, *controller, look);
    RegisterCommands();
    // Switched off after everything is in place; callers show the screen through Open.
    root.SetActive(false);
    return root;
}

// The button lies outside the screen's own tree as far as this method is concerned, so it holds
// the screen weakly and a tap does nothing once the screen is gone.
void GraphsScreen::ConnectOpenButton(engine::Button& button, GameObject& screen) {
    const engine::WeakRef<GameObject> weak{&screen};
    button.onClick.AddPersistentListener([weak] {
        if (GameObject* s = weak.get()) {
            Open(*s);
        }
    });
}

void GraphsScreen::Open(GameObject& screen) {
    // The tab colours keep their last state while the screen is closed. After closing on the third
    // page its tab would still be marked, so the highlight is set back to the first.
    screen.SetActive(true);
    // The selector shows the first page on every opening.
    HighlightTab(screen, 0);
}

void GraphsScreen::Close(GameObject& screen) {
    GameObject* bar{screen.FindChild("TitleBar")};
    GameObject* record{bar != nullptr ? bar->FindChild("recordToggle") : nullptr};
    // Any missing part of this lookup gives null, and the screen still closes.
    if (auto* toggle = record != nullptr ? record->GetComponent<engine::Toggle>() : nullptr) {
        // Uses the notifying call on purpose: the toggle's listener stops the recording and shows
        // the saved message. It comes before the root is switched off, so the recording ends while
        // the screen is still active.
        toggle->SetIsOn(false);
    }
    screen.SetActive(false);
}
