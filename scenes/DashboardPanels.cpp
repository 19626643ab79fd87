/*
 * Builds the dashboard's raw EEG, frequency band and mental state panels as object trees. Each
 * builder adds the panel component to the given cell, draws a card with controls, plot and labels,
 * and stores references to these parts in the panel's fields, through which the panel can later
 * drive them. Hooks for the live feed, motion and impedance are set the same way, and listeners
 * hold weak references back to the panel. The look tables above the helpers drive the loops, so
 * their order has to agree with the panel fields they are paired with. Building also registers the
 * panels with the automation commands.
 */
#include "scenes/DashboardPanels.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "display/DashboardPanel.h"
#include "display/DisplayEvents.h"
#include "display/FrequencyBandPanel.h"
#include "display/LinkMonitor.h"
#include "display/MentalStatePanel.h"
#include "display/MotionShading.h"
#include "display/RawEEGPanel2.h"
#include "display/ScaleWindow.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/ComponentFind.h"
#include "engine/automation/StandardCommands.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/LayoutElement.h"
#include "engine/gui/LineRenderer.h"
#include "engine/gui/MeshGraphic.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/RenderLayers.h"
#include "engine/gui/Toggle.h"
#include "engine/gui/ToggleGroup.h"
#include "runtime/Format.h"
#include "scenes/DevicesScreenParts.h"
#include "scenes/FitCheckScreen.h"
#include "scenes/ShellWidgets.h"
#include "signal/Impedance.h"
#include "streaming/OscStreamer.h"
#include "ui/AnimationCurve.h"
#include "ui/UIObject.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Vector2;
using W = ShellWidgets;
using Colors = UIReference::Colors;

// Both are unscaled and pass through look.S wherever they are used, so that phone and desktop
// layouts keep the same proportions.
constexpr float kInset{20.0F};
constexpr float kHeaderHeight{60.0F};

// The traces from top to bottom (screen positions 0 Left ... 3 Right), as the link monitor draws them.
struct TraceLook {
    // Becomes part of object names such as "TraceLeft" and "ChannelLeft"; the caption shown to the
    // user comes from shortKey.
    const char* name;
    const char* shortKey;
    Colors color;
};
// The index is a screen position, not a channel number. The switch in BuildRawEEGPanel ties
// positions 0 to 3 to the panel's four graph fields, so reordering this table without that switch
// would put a trace under the wrong label.
constexpr std::array<TraceLook, 4> kTraces{{{"Left", "DashPanels_ShortLeft", Colors::Blue},
                                            {"CenterLeft", "DashPanels_ShortCenterLeft", Colors::BlueGreen},
                                            {"CenterRight", "DashPanels_ShortCenterRight", Colors::Violet},
                                            {"Right", "DashPanels_ShortRight", Colors::YellowOrange}}};
// The parts of a trace, newest first: one second in the first three (replaced by every block), half a second
// in each of the next two (the panel in the grid shows two seconds), then five of 0.4 s shown only zoomed (four
// seconds). Each part's width follows the time it holds.
constexpr std::array<int, 10> kTraceParts{101, 101, 50, 126, 126, 101, 101, 101, 101, 101};

// The five bands, by band index, each in one colour told apart in lightness as well as hue.
struct BandLook {
    // Used to name objects ("DeltaFilter", "DeltaRange", "SmoothedDelta"), while key selects the
    // translated caption.
    const char* name;
    const char* key;
    // The band's letter, as EEG readers write it: it names the band beside its range in every language.
    const char* letter;
    Color color;
};
// The table is built on the first call and shared by reference afterwards. Its order is the band
// index used by the filters, the ranges and the curve arrays, and index 0 has to stay delta
// because BuildFrequencyBandPanel collects that band's objects in a group of their own.
const std::array<BandLook, 5>& Bands() {
    static const std::array<BandLook, 5> bands{{{"Delta", "UI_Delta", "\u03B4", Color::FromRgba8(92, 132, 236)},
                                                {"Theta", "UI_Theta", "\u03B8", Color::FromRgba8(60, 190, 204)},
                                                {"Alpha", "UI_Alpha", "\u03B1", Color::FromRgba8(120, 222, 140)},
                                                {"Beta", "UI_Beta", "\u03B2", Color::FromRgba8(246, 222, 96)},
                                                {"Gamma", "UI_Gamma", "\u03B3", Color::FromRgba8(240, 128, 72)}}};
    return bands;
}
// A band curve's points: one a block, so 100 seconds.
constexpr int kCurvePoints{100};

struct MentalLook {
    const char* name;
    const char* key;
    Colors color;
};
// The order is shared with the plain and smooth arrays and with currentValues in
// BuildMentalStatePanel; all of them are indexed by the same i.
constexpr std::array<MentalLook, 3> kMental{{{"Attention", "UI_Attention", Colors::Yellow},
                                             {"Relaxation", "UI_Relaxation", Colors::BlueGreen},
                                             {"MentalWorkload", "UI_MentalWorkload", Colors::Violet}}};

// A smoothed curve: the same hue, lighter, and drawn thicker than its raw curve.
Color Lighter(const Color& color) {
    // Moves each component 45% of the way to 1, so 0.2 becomes 0.56 and 1 stays 1. Alpha is reset
    // to 1, which is why callers apply Faded to the result and not the other way round.
    return Color{color.r + (1.0F - color.r) * 0.45F, color.g + (1.0F - color.g) * 0.45F,
                 color.b + (1.0F - color.b) * 0.45F, 1.0F};
}
// The alpha replaces the colour's own; it is not multiplied with it.
Color Faded(const Color& color, float alpha) { return Color{color.r, color.g, color.b, alpha}; }

int LinesLayer(const char* name) {
    // Registration comes before the lookup by name, so the layer is known whichever panel is built
    // first.
    ScaleWindow::RegisterLineLayers();
    return engine::RenderLayers::NameToLayer(name);
}

engine::Image& Surface(GameObject& object, const Color& color, float radius) {
    engine::Image& image{W::AddImage(object, color, radius)};
    // Decoration must not catch pointer hits meant for the controls or the plot it is drawn on.
    image.raycastTarget = false;
    return image;
}

GameObject& Stretched(GameObject& parent, const std::string& name, float left = 0.0F, float right = 0.0F,
                      float top = 0.0F, float bottom = 0.0F) {
    // With the default insets the child fills its parent. The insets are positive inwards on all
    // four sides, in the order left, right, top, bottom.
    GameObject& object{W::Child(parent, name)};
    object.GetComponent<RectTransform>()->StretchToParent(left, right, top, bottom);
    return object;
}

// A column along the parent's left edge, `left` in from it, between `top` and `bottom` insets.
GameObject& LeftColumn(GameObject& parent, const std::string& name, float left, float width, float top, float bottom) {
    GameObject& column{W::Child(parent, name)};
    auto& rect{*column.GetComponent<RectTransform>()};
    rect.anchorMin = Vector2{0.0F, 0.0F};
    rect.anchorMax = Vector2{0.0F, 1.0F};
    rect.pivot = Vector2{0.0F, 0.5F};
    // Both horizontal anchors lie on the left edge, so x is measured from there, while y runs from
    // the parent's bottom to its top, hence the negated top inset. With left 20 and width 94 the
    // column spans x 20 to 114.
    rect.SetOffsetMin(Vector2{left, bottom});
    rect.SetOffsetMax(Vector2{left + width, -top});
    return column;
}

// A horizontal grid line across `parent` at a fraction of its height.
void GridLine(GameObject& parent, const std::string& name, float y, float thickness) {
    GameObject& line{W::Child(parent, name)};
    // Both vertical anchors are at y, so the height comes from sizeDelta alone; its zero width
    // keeps the line as wide as the parent.
    DevicesLook::Anchor(line, 0.0F, y, 1.0F, y);
    line.GetComponent<RectTransform>()->sizeDelta = Vector2{0.0F, thickness};
    Surface(line, W::PanelLight, 0.0F);
}

// The card of a panel and its title; returns the card.
// The title keeps clear of the header's controls, `titleRight` from the card's right edge.
GameObject& Card(GameObject& cell, const char* titleKey, float titleRight, const DevicesLook& look) {
    GameObject& card{Stretched(cell, "Card")};
    Surface(card, W::Panel, look.S(24.0F));
    GameObject& title{W::Child(card, "Title")};
    // titleRight is used as it comes, unlike the other insets here, so callers pass a value that
    // is already scaled.
    W::PlaceTopStretch(title, look.S(kInset + 4.0F), titleRight, look.S(6.0F), look.S(kHeaderHeight - 8.0F));
    look.Label(title, titleKey, 26, W::Ink, TextAnchor::MiddleLeft, true);
    return card;
}

// A toggle drawn as a rounded chip: a tinted box, a mark while on, and its caption.
engine::Toggle& Chip(GameObject& parent, const std::string& name, const char* key, const Color& markColor,
                     const DevicesLook& look, float width) {
    GameObject& chip{W::Child(parent, name)};
    // The size is given twice because chips live under two kinds of layout: Row leaves child sizes
    // alone and uses this sizeDelta, while the band filters' layout controls its children and
    // reads the LayoutElement.
    chip.GetComponent<RectTransform>()->sizeDelta = Vector2{width, look.S(48.0F)};
    auto* element = chip.AddComponent<engine::LayoutElement>();
    element->preferredWidth = width;
    element->preferredHeight = look.S(48.0F);
    auto* toggle = chip.AddComponent<engine::Toggle>();
    // Not made with Surface, which switches raycastTarget off: the box is the part of the chip
    // that has to receive the tap.
    engine::Image& box{W::AddImage(chip, W::PanelLight, look.S(14.0F))};
    GameObject& mark{W::Child(chip, "Mark")};
    DevicesLook::Pin(mark, 0.0F, 0.5F, look.S(20.0F), look.S(20.0F), look.S(22.0F));
    engine::Image& markImage{Surface(mark, markColor, look.S(10.0F))};
    GameObject& ring{W::Child(chip, "Ring")};
    DevicesLook::Pin(ring, 0.0F, 0.5F, look.S(20.0F), look.S(20.0F), look.S(22.0F));
    Surface(ring, Faded(markColor, 0.35F), look.S(10.0F));
    // The ring has the size and place of the mark and is moved behind it. The toggle shows and
    // hides only the mark, so a chip that is off still displays a faint dot in its colour.
    ring.SetAsFirstSibling();
    GameObject& caption{W::Child(chip, "Label")};
    DevicesLook::Anchor(caption, 0.0F, 0.0F, 1.0F, 1.0F, look.S(42.0F), look.S(6.0F));
    look.Label(caption, key, 19, W::Ink, TextAnchor::MiddleLeft);
    toggle->targetGraphic = &box;
    toggle->graphic = &markImage;
    return *toggle;
}

// A row of controls along the top of the card, right-aligned.
GameObject& Row(GameObject& parent, const std::string& name, float spacing, const DevicesLook& look) {
    GameObject& row{W::Child(parent, name)};
    W::PlaceTopStretch(row, look.S(kInset), look.S(kInset), look.S(8.0F), look.S(48.0F));
    auto* layout = row.AddComponent<engine::HorizontalLayoutGroup>();
    layout->spacing = spacing;
    // The layout positions the children but never resizes them, so whatever is put in a row must
    // set its own sizeDelta, as Chip and VitalReadout do.
    layout->childControlWidth = false;
    layout->childControlHeight = false;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    layout->childAlignment = TextAnchor::MiddleRight;
    return row;
}

// ---- raw EEG --------------------------------------------------------------------------------------------

PartitionedMovingLineGraph& Trace(GameObject& row, const Color& color, int layer, float lineWidth) {
    GameObject& graph{Stretched(row, "Graph")};
    // The trace's opacity group, dimmed while its electrode has no contact.
    graph.AddComponent<engine::CanvasGroup>();
    auto* layout = graph.AddComponent<engine::HorizontalLayoutGroup>();
    layout->childControlWidth = true;
    layout->childControlHeight = true;
    // Without forced expansion the width is divided strictly by each part's flexibleWidth, which
    // carries the time scale.
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = true;
    auto* partitioned = graph.AddComponent<PartitionedMovingLineGraph>();
    // Indexed by part number, newest first, although the objects are created from the oldest to
    // get the left-to-right sibling order.
    std::array<MovingLineGraph*, kTraceParts.size()> parts{};
    // Left to right the oldest part first.
    for (std::size_t n{kTraceParts.size()}; n-- > 0;) {
        GameObject& part{W::Child(graph, "Part" + std::to_string(n))};
        part.SetLayer(layer);
        auto* element = part.AddComponent<engine::LayoutElement>();
        // A part of n points spans n - 1 intervals, so 101 points weigh 100 and 126 weigh 125.
        // With a preferred width of 0 these weights alone decide the split: the first five parts
        // add up to 499, giving the newest 100/499 of the width.
        element->flexibleWidth = static_cast<float>(kTraceParts[n] - 1);
        element->preferredWidth = 0.0F;
        auto* line = part.AddComponent<engine::LineRenderer>();
        line->width = lineWidth;
        line->color = color;
        auto* moving = part.AddComponent<MovingLineGraph>();
        moving->maxNumberOfElements = kTraceParts[n];
        moving->startingYPercentageValue = 0.5F;
        moving->useListInsteadQueue = true;
        moving->lr = line;
        moving->rt = part.GetComponent<RectTransform>();
        parts[n] = moving;
        // Inactive children are left out by the layout group, so the recent parts share the whole
        // width. Once all ten are active the weights add up to 999 and the same part shrinks to
        // about half.
        if (n >= RawEEGPanelBase::kFirstZoomedPart) {
            part.SetActive(false);
        }
    }
    // A separate pass, because movingLineGraphs has to run newest first while the loop above went
    // the other way.
    for (MovingLineGraph* part : parts) {
        partitioned->movingLineGraphs.emplace_back(part);
    }
    return *partitioned;
}

// Tick labels in seconds at fractions of the axis, the newest sample (0 s) at the right edge.
GameObject& TimeAxis(GameObject& axis, const std::string& name, int seconds, const DevicesLook& look) {
    GameObject& ticks{Stretched(axis, name)};
    for (int s{0}; s <= seconds; ++s) {
        // Over 2 seconds the ticks 0, 1 and 2 land at 1, 0.5 and 0. The value of seconds must be
        // above zero, since it is the divisor.
        const float x{1.0F - static_cast<float>(s) / static_cast<float>(seconds)};
        GameObject& tick{W::Child(ticks, "Tick" + std::to_string(s))};
        // Pinned by its own edge at the ends, by its centre between them.
        DevicesLook::Pin(tick, x, 1.0F, look.S(64.0F), look.S(30.0F));
        const TextAnchor anchor{s == 0 ? TextAnchor::MiddleRight
                                       : (s == seconds ? TextAnchor::MiddleLeft : TextAnchor::MiddleCenter)};
        // The sign is U+2212, the typographic minus, not a hyphen.
        look.Plain(tick, 17, W::Muted, anchor).SetText(s == 0 ? "0" : "\u2212" + std::to_string(s));
    }
    return ticks;
}

void VitalReadout(GameObject& parent, const std::string& name, const char* picture, const char* unitKey,
                  engine::WeakRef<GameObject>& parentField, engine::WeakRef<engine::Text>& valueField,
                  const DevicesLook& look) {
    GameObject& readout{W::Child(parent, name)};
    // The header row does not size its children, so the readout needs this fixed size; the number
    // and the unit then divide it at 45%, one aligned right and the other left so that they meet
    // there.
    readout.GetComponent<RectTransform>()->sizeDelta = Vector2{look.S(200.0F), look.S(48.0F)};
    GameObject& icon{W::Child(readout, "Icon")};
    DevicesLook::Pin(icon, 0.0F, 0.5F, look.S(30.0F), look.S(30.0F), look.S(16.0F));
    DevicesLook::Picture(icon, picture, W::PaletteColor(Colors::LightGray));
    GameObject& value{W::Child(readout, name + "Text")};
    DevicesLook::Anchor(value, 0.0F, 0.0F, 0.45F, 1.0F, look.S(38.0F));
    engine::Text& text{look.Plain(value, 28, W::Ink, TextAnchor::MiddleRight, true)};
    // A dash stands in until the panel puts a reading into the text through valueField.
    text.SetText("-");
    GameObject& unit{W::Child(readout, "Unit")};
    DevicesLook::Anchor(unit, 0.45F, 0.0F, 1.0F, 1.0F, look.S(6.0F));
    look.Label(unit, unitKey, 17, W::Muted, TextAnchor::MiddleLeft);
    // The panel receives both the whole readout, which it can show or hide, and the text inside
    // it.
    parentField = &readout;
    valueField = &text;
}

// ---- automation ---------------------------------------------------------------------------------------------

nlohmann::json Value(std::optional<float> value) {
    // A missing value and a NaN or infinity all become null, because JSON has no number for them.
    return value.has_value() && std::isfinite(*value) ? nlohmann::json(*value) : nlohmann::json(nullptr);
}
nlohmann::json Newest(const MovingLineGraph* graph) {
    // A missing graph and one without points both report null; otherwise the last value is the
    // newest.
    return graph != nullptr && !graph->values().empty() ? Value(graph->values().back()) : nlohmann::json(nullptr);
}

// Adds keys only for the panel components found on the object and leaves the state of any other
// object untouched, so it can be offered every object the automation describes.
void DescribePanels(GameObject& object, nlohmann::json& state) {
    if (const auto* raw = object.GetComponent<RawEEGPanel2>()) {
        nlohmann::json traces = nlohmann::json::array();
        for (const auto& value : raw->NewestValues()) {
            traces.push_back(Value(value));
        }
        state["traces"] = std::move(traces);
        state["blocksDrawn"] = raw->blocksDrawn();
        state["isKV2"] = raw->isKV2;
        state["impedanceOn"] = raw->isImpedanceOn;
    }
    if (const auto* bands = object.GetComponent<FrequencyBandPanel>()) {
        // By screen position, each channel's five curves (delta ... gamma) and their smoothed twins.
        nlohmann::json channels = nlohmann::json::array();
        for (int position{0}; position < 4; ++position) {
            int channel{0};
            // ScreenPosition maps a channel to its place, so the inverse is found by trying
            // channels 0 to 2; if none matches, 3 is what remains. The mapping depends on isKV2,
            // so the result can differ between device generations.
            while (channel < 3 && LinkMonitor::ScreenPosition(channel, bands->isKV2) != position) {
                ++channel;
            }
            nlohmann::json newest = nlohmann::json::array();
            nlohmann::json smoothed = nlohmann::json::array();
            for (int band{0}; band < FrequencyBandPanel::kBands; ++band) {
                // Both arrays are filled in step, so the same index gives a band's raw and
                // smoothed value. A curve without points adds a null and keeps the later bands at
                // their index.
                newest.push_back(Newest(bands->Graph(band, channel)));
                smoothed.push_back(Newest(bands->SmoothedGraph(band, channel)));
            }
            channels.push_back({{"channel", channel}, {"newest", newest}, {"smoothed", smoothed}});
        }
        state["bandCurves"] = std::move(channels);
        state["shownChannel"] = bands->shownChannel;
        // Without a shading object the key is left out altogether instead of being reported as
        // zero blocks.
        if (const MotionShading* shading = bands->motionShading.get()) {
            state["motionShaded"] = {{"blocks", shading->markedBlocks()},
                                     {"stretches", shading->runs()},
                                     {"newest", shading->newestMarked()}};
        }
        // A braced list of plain numbers becomes a JSON array, here from delta to gamma, whereas
        // the list of name and value pairs above becomes an object.
        state["bandAverages"] = {bands->GetOverallAverageDelta(), bands->GetOverallAverageTheta(),
                                 bands->GetOverallAverageAlpha(), bands->GetOverallAverageBeta(),
                                 bands->GetOverallAverageGamma()};
    }
    if (const auto* mental = object.GetComponent<MentalStatePanel>()) {
        // Attention, relaxation and workload keep fixed places here and in the two lists below,
        // with null for a curve that has no value yet.
        state["mentalCurves"] = {Newest(mental->attentionGraph.get()), Newest(mental->relaxationGraph.get()),
                                 Newest(mental->mentalWorkloadGraph.get())};
        state["mentalSmoothed"] = {Newest(mental->smoothenedAttentionGraph.get()),
                                   Newest(mental->smoothenedRelaxationGraph.get()),
                                   Newest(mental->smoothenedMentalWorkloadGraph.get())};
        if (const MotionShading* shading = mental->motionShading.get()) {
            state["motionShaded"] = {{"blocks", shading->markedBlocks()},
                                     {"stretches", shading->runs()},
                                     {"newest", shading->newestMarked()}};
        }
        state["mentalAverages"] = {mental->GetOverallAverageAttention(), mental->GetOverallAverageRelaxations(),
                                   mental->GetOverallAverageMentalWorkload()};
    }
}

void InstallAutomation() {
    // The static initialiser runs once per process. Every builder calls this function, and without
    // the guard DescribePanels would be added again for each panel.
    static const bool described{[] {
        engine::StandardCommands::AddStateExtension(&DescribePanels);
        engine::ComponentFind::RegisterType<RawEEGPanel2>("RawEEGPanel2");
        engine::ComponentFind::RegisterType<FrequencyBandPanel>("FrequencyBandPanel");
        engine::ComponentFind::RegisterType<MentalStatePanel>("MentalStatePanel");
        return true;
    }()};
    (void)described;
    // Kept outside the guard and repeated on every call, so a driver that did not exist when the
    // first panel was built is still reached by a later one.
    if (engine::AutomationDriver* driver = engine::AutomationDriver::Current()) {
        engine::ComponentFind::Register(*driver);
    }
}

bool DashboardLiveFeedIsOn() {
    const DashboardPanel* dashboard{DashboardPanel::instance()};
    // Without a dashboard the feed counts as off.
    return dashboard != nullptr && dashboard->LiveFeedIsOn();
}

// The motion detector's verdict on the block the manager just took; the streamer, a persistent system beside the
// manager, makes it before the panels hear the block.
bool DashboardBlockIsMoving() {
    // The streamer is remembered across calls, as this is asked for block after block and a search
    // through the scene is costly. The weak reference turns null when the streamer is destroyed,
    // and the next call searches again.
    static engine::WeakRef<streaming::OscStreamer> streamer;
    if (streamer.get() == nullptr) {
        streamer = engine::FindObjectOfType<streaming::OscStreamer>(true);
    }
    const streaming::OscStreamer* s{streamer.get()};
    // With no streamer a block counts as still, so nothing is shaded.
    return s != nullptr && s->lastMotion().moving;
}

// The shading of moving blocks over a plot's whole area, behind its curves.
MotionShading& Shading(GameObject& area, int points) {
    // Drawn behind the curves only because it is created before them: later siblings are painted
    // on top, so callers must add the shading ahead of their curve objects.
    GameObject& object{Stretched(area, "MotionShading")};
    auto* mesh = object.AddComponent<engine::MeshGraphic>();
    mesh->color = Faded(W::PaletteColor(UIReference::Colors::Orange), 0.3F);
    auto* shading = object.AddComponent<MotionShading>();
    // Has to equal the curves' maxNumberOfElements; otherwise a shaded stretch would not lie under
    // the blocks it marks. Both callers use kCurvePoints for the two.
    shading->points = points;
    shading->graphic = mesh;
    return *shading;
}

UIObject& FadingPage(GameObject& page) {
    auto* animated = page.AddComponent<UIObject>();
    // Enabling and disabling a page both fade over 0.2 seconds, so switching channels cross-fades
    // two pages.
    animated->onEnableTransition = {UIObject::Transition::FADE};
    animated->onEnableTransitionDuration = 0.2F;
    animated->onDisableTransition = {UIObject::Transition::FADE};
    animated->onDisableTransitionDuration = 0.2F;
    animated->transitionAnimCurve = AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);
    return *animated;
}

}  // namespace

namespace DashboardPanels {

// Meant to run once per cell: every call adds new components and a new card instead of reusing
// existing ones.
RawEEGPanel2& BuildRawEEGPanel(GameObject& cell, const Options& options) {
    InstallAutomation();
    // All sizes of the panel are derived from this factor; on the phone a height of 48 becomes 60.
    const DevicesLook look{options.phone ? 1.25F : 1.0F};
    const int layer{LinesLayer(kEEGLinesLayer)};
    auto* panel = cell.AddComponent<RawEEGPanel2>();
    // The dashboard's impedance measurement lives with its raw EEG panel.
    cell.AddComponent<Impedance>();
    GameObject& card{Card(cell, "DashPanels_EEGTitle", look.S(kInset + 630.0F), look)};

    // Title bar, right to left: the impedance switch, SpO2 and heart rate (second generation only).
    GameObject& header{Row(card, "Header", look.S(12.0F), look)};
    VitalReadout(header, "heartRate", FitCheckScreen::kHeartPicture, "DashPanels_Bpm", panel->heartRateParent,
                 panel->heartRateText, look);
    VitalReadout(header, "oxygenLevel", FitCheckScreen::kOxygenPicture, "DashPanels_Percent", panel->oxygenLevelParent,
                 panel->oxygenLevelText, look);
    engine::Toggle& impedance{
        Chip(header, "impedanceToggle", "UI_Impedance", W::PaletteColor(Colors::BlueGreen), look, look.S(210.0F))};
    panel->impedanceToggle = &impedance;
    // The toggle's own object, so the panel can show or hide the switch as a whole.
    panel->impedanceCheck = &impedance.gameObject();
    // The listener keeps only a weak reference, so a switch that outlives its panel does nothing
    // instead of calling into a destroyed component.
    impedance.onValueChanged.AddPersistentListener([weak = engine::WeakRef<RawEEGPanel2>{panel}](bool on) {
        if (RawEEGPanel2 * p{weak.get()}) {
            p->ToggleImpedance(on);
        }
    });

    // The four traces, each with its label column: the channel, the range mark, the impedance reading.
    const float labelWidth{look.S(112.0F)};
    // labelWidth is used again for the trace area's inset, the impedance readings and the start of
    // the time axis; these line up only while they share it.
    GameObject& plot{
        Stretched(card, "Traces", look.S(kInset), look.S(kInset), look.S(kHeaderHeight + 12.0F), look.S(44.0F))};
    for (std::size_t position{0}; position < kTraces.size(); ++position) {
        const TraceLook& trace{kTraces[position]};
        // Anchors count from the bottom, so the positions run downwards: position 1 takes the band
        // from 0.75 to 0.5.
        const float top{1.0F - static_cast<float>(position) / 4.0F};
        const float bottom{1.0F - static_cast<float>(position + 1) / 4.0F};
        GameObject& row{W::Child(plot, std::string{"Trace"} + trace.name)};
        DevicesLook::Anchor(row, 0.0F, bottom, 1.0F, top, 0.0F, 0.0F, look.S(3.0F), look.S(3.0F));

        GameObject& label{W::Child(row, "Label")};
        DevicesLook::Anchor(label, 0.0F, 0.0F, 0.0F, 1.0F);
        // Both horizontal anchors are 0, so the width is set here, and the pivot on the left edge
        // makes the column extend to the right.
        label.GetComponent<RectTransform>()->sizeDelta.x = labelWidth;
        label.GetComponent<RectTransform>()->pivot = Vector2{0.0F, 0.5F};
        GameObject& swatch{W::Child(label, "Swatch")};
        DevicesLook::Pin(swatch, 0.0F, 0.72F, look.S(6.0F), look.S(26.0F), look.S(3.0F));
        Surface(swatch, W::PaletteColor(trace.color), look.S(3.0F));
        GameObject& name{W::Child(label, "Channel")};
        DevicesLook::Anchor(name, 0.0F, 0.38F, 1.0F, 1.0F, look.S(16.0F));
        look.Label(name, trace.shortKey, 18, W::Ink, TextAnchor::MiddleLeft, true);
        GameObject& scale{W::Child(label, "Scale")};
        DevicesLook::Anchor(scale, 0.0F, 0.0F, 1.0F, 0.42F, look.S(16.0F));
        engine::Text& scaleText{look.Plain(scale, 14, W::Muted, TextAnchor::UpperLeft)};
        scaleText.SetText("\u00B180");
        // Appended in screen order, so the index of a mark is the position of its trace.
        panel->scaleMarks.emplace_back(&scaleText);

        GameObject& area{W::Child(row, "Area")};
        DevicesLook::Anchor(area, 0.0F, 0.0F, 1.0F, 1.0F, labelWidth);
        Surface(area, Faded(W::Background, 0.55F), look.S(10.0F));
        // Added before the trace so that the zero line stays behind the curve.
        GridLine(area, "Zero", 0.5F, 1.0F);
        PartitionedMovingLineGraph& graph{Trace(area, W::PaletteColor(trace.color), layer, look.S(2.0F))};
        panel->traceGroups[position] = graph.GetComponent<engine::CanvasGroup>();
        // The panel has a named field for each place, not an array, so the position is translated
        // here; default covers position 3, the last entry of kTraces.
        switch (position) {
            case 0:
                panel->leftChannelGraph = &graph;
                break;
            case 1:
                panel->centerLeftChannelGraph = &graph;
                break;
            case 2:
                panel->centerRightChannelGraph = &graph;
                break;
            default:
                panel->rightChannelGraph = &graph;
                break;
        }
        GameObject& tag{W::Child(area, "noContactTag")};
        DevicesLook::Pin(tag, 0.0F, 1.0F, look.S(150.0F), look.S(28.0F), look.S(8.0F), -look.S(6.0F));
        // The pivot in the top left corner lets the tag hang down and to the right of its anchor
        // point, inside the plot area.
        tag.GetComponent<RectTransform>()->pivot = Vector2{0.0F, 1.0F};
        Surface(tag, W::Background, look.S(14.0F));
        tag.AddComponent<engine::LayoutElement>()->ignoreLayout = true;
        GameObject& tagText{Stretched(tag, "Text", look.S(10.0F), look.S(10.0F))};
        look.Label(tagText, "DashPanels_NoContact", 15, W::PaletteColor(Colors::Red), TextAnchor::MiddleLeft, true);
        tag.SetActive(false);
        // Indexed by screen position like traceGroups, so a trace and its tag share an index. The
        // tag starts hidden and waits for the panel to activate it.
        panel->noContactTags[position] = &tag;
    }

    // The impedance readings sit in the label column of their electrode's trace, where the second generation
    // places each channel.
    GameObject& readings{Stretched(plot, "impedanceReadings")};
    readings.AddComponent<engine::LayoutElement>()->ignoreLayout = true;
    for (int channel{0}; channel < 4; ++channel) {
        // The reading is placed by position but stored by channel, so a measurement can be written
        // straight to its channel's index while appearing beside the right trace. The mapping is
        // fixed to the second generation and does not follow isKV2.
        const int position{LinkMonitor::ScreenPosition(channel, true)};
        const float top{1.0F - static_cast<float>(position) / 4.0F};
        GameObject& reading{W::Child(readings, "Impedance" + std::to_string(channel))};
        DevicesLook::Anchor(reading, 0.0F, top - 0.25F, 0.0F, top, look.S(16.0F), 0.0F, look.S(6.0F), look.S(4.0F));
        // Both horizontal anchors are 0, so the width must be given explicitly; the column's text
        // inset is taken off it.
        reading.GetComponent<RectTransform>()->sizeDelta.x = labelWidth - look.S(16.0F);
        reading.GetComponent<RectTransform>()->pivot = Vector2{0.0F, 0.5F};
        engine::Text& text{look.Plain(reading, 16, W::PaletteColor(Colors::BlueGreen), TextAnchor::LowerLeft)};
        text.SetText("-");
        panel->impedanceChannels[static_cast<std::size_t>(channel)] = &text;
    }
    // Only the parent is hidden and registered, so switching this one object shows or hides all
    // four readings.
    readings.SetActive(false);
    panel->impedanceObjects.emplace_back(&readings);

    // The time axis under the traces.
    GameObject& axis{W::Child(card, "TimeAxis")};
    auto& axisRect{*axis.GetComponent<RectTransform>()};
    axisRect.anchorMin = Vector2{0.0F, 0.0F};
    axisRect.anchorMax = Vector2{1.0F, 0.0F};
    axisRect.pivot = Vector2{0.0F, 0.0F};
    // Starts at the plot's inset plus the label column, which is where the trace areas begin, and
    // ends at the same right inset, so the ticks match the traces. Its top at 38 stays below the
    // plot, whose bottom inset is 44.
    axisRect.SetOffsetMin(Vector2{look.S(kInset) + labelWidth, look.S(6.0F)});
    axisRect.SetOffsetMax(Vector2{-look.S(kInset), look.S(38.0F)});
    panel->timeAxisNormal = &TimeAxis(axis, "Seconds2", 2, look);
    // Both axes exist from the start and only one is active. The four-second axis belongs to the
    // zoomed view, in which the older trace parts are shown too.
    GameObject& full{TimeAxis(axis, "Seconds4", 4, look)};
    full.SetActive(false);
    panel->timeAxisFull = &full;
    GameObject& unit{W::Child(card, "TimeUnit")};
    auto& unitRect{*unit.GetComponent<RectTransform>()};
    unitRect.anchorMin = Vector2{0.0F, 0.0F};
    unitRect.anchorMax = Vector2{0.0F, 0.0F};
    unitRect.pivot = Vector2{0.0F, 0.0F};
    unitRect.anchoredPosition = Vector2{look.S(kInset + 16.0F), look.S(6.0F)};
    unitRect.sizeDelta = Vector2{labelWidth - look.S(24.0F), look.S(32.0F)};
    look.Label(unit, "DashPanels_TimeSeconds", 16, W::Muted, TextAnchor::MiddleLeft);

    panel->liveFeedIsOn = &DashboardLiveFeedIsOn;
    // The explicit return type matters: without it the lambda would return a copy, and the
    // reference passed on would refer to a temporary. For the same reason the fallback text is
    // static and not a local.
    panel->impedanceChannelInfo = [](int channel) -> const std::string& {
        static const std::string none{"-"};
        const Impedance* measurement{Impedance::instance()};
        return measurement != nullptr ? measurement->GetChannelsInfo()[static_cast<std::size_t>(channel)] : none;
    };
    panel->switchImpedance = [](bool on) {
        // The measurement is looked up at each switch; if there is none, the request has no
        // effect.
        if (Impedance * measurement{Impedance::instance()}) {
            measurement->ToggleImpedance(on);
        }
    };
    engine::WeakRef<GameObject> weakCell{&cell};
    // The zoom component is looked up on every call, so it may be added to the cell after the
    // panel is built. A destroyed cell or one without zoom counts as not full size.
    panel->isFullSize = [weakCell] {
        const GameObject* c{weakCell.get()};
        const ScaleWindow* zoom{c != nullptr ? c->GetComponent<ScaleWindow>() : nullptr};
        return zoom != nullptr && zoom->GetIsFullScreen();
    };
    // In contrast to isFullSize, this connection is made once: the ScaleWindow has to be on the
    // cell before this builder runs, or the end of a zoom will not reach ExpandOrCompressGraph.
    if (auto* zoom = cell.GetComponent<ScaleWindow>()) {
        zoom->doneTransitionCallback.AddPersistentListener([weak = engine::WeakRef<RawEEGPanel2>{panel}] {
            if (RawEEGPanel2 * p{weak.get()}) {
                p->ExpandOrCompressGraph();
            }
        });
    }
    return *panel;
}

FrequencyBandPanel& BuildFrequencyBandPanel(GameObject& cell, const Options& options) {
    InstallAutomation();
    const DevicesLook look{options.phone ? 1.25F : 1.0F};
    const int layer{LinesLayer(kFrequencyBandLinesLayer)};
    auto* panel = cell.AddComponent<FrequencyBandPanel>();
    // The delta switch of the dashboard, which the device-information panel raises.
    cell.AddComponent<DisplayEvents>();
    // The four chips of 112 with three gaps of 8 need 472, which the 480 kept free of the title
    // covers. Wider chips need a larger value here.
    GameObject& card{Card(cell, "DashPanels_BandsTitle", look.S(kInset + 480.0F), look)};

    // The channel selector, by screen position; a chip shows the channel at that place for the band's generation.
    GameObject& selector{Row(card, "ChannelSelector", look.S(8.0F), look)};
    auto* group = selector.AddComponent<engine::ToggleGroup>();
    engine::WeakRef<FrequencyBandPanel> weak{panel};
    for (std::size_t position{0}; position < kTraces.size(); ++position) {
        engine::Toggle& chip{Chip(selector, std::string{"Channel"} + kTraces[position].name, kTraces[position].shortKey,
                                  W::PaletteColor(Colors::BlueGreen), look, look.S(112.0F))};
        chip.SetGroup(group);
        // The first chip starts on to match the page at position 0, the only one activated below.
        // Nothing is notified, since the curves do not exist yet.
        chip.SetIsOnWithoutNotify(position == 0);
        const int place{static_cast<int>(position)};
        chip.onValueChanged.AddPersistentListener([weak, place](bool on) {
            FrequencyBandPanel* p{weak.get()};
            // A change of selection also notifies the chip that goes off; only the one that came
            // on may choose the channel.
            if (p == nullptr || !on) {
                return;
            }
            for (int channel{0}; channel < 4; ++channel) {
                // Evaluated at the moment of the tap, not when the panel is built, because isKV2
                // decides which channel belongs to this place.
                if (LinkMonitor::ScreenPosition(channel, p->isKV2) == place) {
                    p->ShowChannel(channel);
                }
            }
        });
    }

    // The band filters: each band's name in its colour; the chip's mark carries the state as well.
    GameObject& filters{W::Child(card, "BandFilters")};
    W::PlaceTopStretch(filters, look.S(kInset), look.S(kInset), look.S(kHeaderHeight + 4.0F), look.S(44.0F));
    auto* filterLayout = filters.AddComponent<engine::HorizontalLayoutGroup>();
    filterLayout->spacing = look.S(8.0F);
    // This layout controls its children, so the chips' zero width is only a starting point and
    // their equal flexibleWidth divides the row evenly.
    filterLayout->childControlWidth = true;
    filterLayout->childControlHeight = true;
    filterLayout->childForceExpandWidth = true;
    filterLayout->childForceExpandHeight = true;
    for (int band{0}; band < 5; ++band) {
        const BandLook& b{Bands()[static_cast<std::size_t>(band)]};
        engine::Toggle& chip{Chip(filters, std::string{b.name} + "Filter", b.key, b.color, look, 0.0F)};
        chip.gameObject().GetComponent<engine::LayoutElement>()->flexibleWidth = 1.0F;
        // Set before the listener is attached and without notification, because the listener flips
        // the band's display: an event at this point would count as a user's tap.
        chip.SetIsOnWithoutNotify(true);
        // Finds the caption by the object name that Chip gives it; the two must change together,
        // as the result is used without a null check.
        chip.gameObject().FindChild("Label")->GetComponent<engine::Text>()->color = b.color;
        // The new state is ignored and the panel toggles its own, so chip and panel agree only as
        // long as each change arrives here exactly once.
        chip.onValueChanged.AddPersistentListener([weak, band](bool) {
            if (FrequencyBandPanel * p{weak.get()}) {
                p->ToggleDisplayFrequency(band);
            }
        });
        panel->frequencyFilters[static_cast<std::size_t>(band)] = &chip;
        if (band == 0) {
            // The chip, the range and the eight delta curves, raw and smoothed for four channels,
            // are gathered in this list, ten objects that can be shown or hidden together.
            panel->uiGroup_delta.emplace_back(&chip.gameObject());
        }
    }

    // The plot: each band's display range on the left in its colour, the pages of the four channels over it.
    const float top{look.S(kHeaderHeight + 66.0F)};
    // The plot's top is 126 unscaled, below the filter row, which begins at 64 and is 44 high. The
    // range column is 10 narrower than this width, which leaves a gap before the plot.
    const float rangeWidth{look.S(104.0F)};
    GameObject& ranges{LeftColumn(card, "Ranges", look.S(kInset), rangeWidth - look.S(10.0F), top, look.S(kInset))};
    for (int band{0}; band < 5; ++band) {
        const BandLook& b{Bands()[static_cast<std::size_t>(band)]};
        GameObject& range{W::Child(ranges, std::string{b.name} + "Range")};
        // Each band takes a fifth of the height from the top down; band 1 lies between 0.8 and
        // 0.6.
        const float y1{1.0F - static_cast<float>(band) / 5.0F};
        DevicesLook::Anchor(range, 0.0F, y1 - 0.2F, 1.0F, y1);
        GameObject& name{W::Child(range, "Name")};
        DevicesLook::Anchor(name, 0.0F, 0.0F, 0.3F, 1.0F);
        look.Plain(name, 20, b.color, TextAnchor::MiddleLeft, true).SetText(b.letter);
        GameObject& span{W::Child(range, "Span")};
        DevicesLook::Anchor(span, 0.3F, 0.0F, 1.0F, 1.0F);
        // Taken from the panel's own table, so the printed range follows the limits defined there.
        const float maximum{FrequencyBandPanel::kBandMaximum[static_cast<std::size_t>(band)]};
        look.Plain(span, 15, W::Muted, TextAnchor::MiddleRight)
            .SetText("0\u2013" + runtime::Format("{0:0.00}", maximum));
        if (band == 0) {
            panel->uiGroup_delta.emplace_back(&range);
        }
    }
    GameObject& area{Stretched(card, "Plot", look.S(kInset) + rangeWidth, look.S(kInset), top, look.S(kInset))};
    Surface(area, Faded(W::Background, 0.55F), look.S(10.0F));
    for (const float y : {0.0F, 0.5F, 1.0F}) {
        GridLine(area, "Grid", y, 1.0F);
    }
    // Created after the grid and before the pages, which places it between the two.
    panel->motionShading = &Shading(area, kCurvePoints);
    panel->blockIsMoving = &DashboardBlockIsMoving;
    // Pointers to the panel's fields in band order, so the loop below can pick a field by index.
    // The order must be that of Bands(), or curves would get another band's colour.
    std::array<FrequencyBandPanel::ChannelGraphs*, 5> plain{&panel->deltaGraph, &panel->thetaGraph, &panel->alphaGraph,
                                                            &panel->betaGraph, &panel->gammaGraph};
    std::array<FrequencyBandPanel::ChannelGraphs*, 5> smooth{&panel->smoothenedDeltaGraph, &panel->smoothenedThetaGraph,
                                                             &panel->smoothenedAlphaGraph, &panel->smoothenedBetaGraph,
                                                             &panel->smoothenedGammaGraph};
    // The pages by screen position; the panel moves each channel's curves onto the page of its position.
    for (int position{0}; position < 4; ++position) {
        GameObject& page{Stretched(area, std::string{"Channel"} + kTraces[static_cast<std::size_t>(position)].name)};
        panel->tempChannels[static_cast<std::size_t>(position)] = &FadingPage(page);
        // Matches the chip that starts selected; the other pages keep their curves but stay
        // inactive.
        page.SetActive(position == 0);
    }
    for (int channel{0}; channel < 4; ++channel) {
        // The page is reached through tempChannels, so the loop above must have filled it. The
        // first placement assumes isKV2 is false.
        GameObject& page{
            panel->tempChannels[static_cast<std::size_t>(LinkMonitor::ScreenPosition(channel, false))]->gameObject()};
        for (int band{0}; band < 5; ++band) {
            const auto bi{static_cast<std::size_t>(band)};
            const BandLook& b{Bands()[bi]};
            // The raw curve is created first, so its smoothed twin is the later sibling and lies
            // on top.
            for (const bool smoothed : {false, true}) {
                GameObject& curve{Stretched(page, std::string{smoothed ? "Smoothed" : ""} + b.name)};
                curve.SetLayer(layer);
                auto* line = curve.AddComponent<engine::LineRenderer>();
                line->width = look.S(smoothed ? 3.5F : 1.5F);
                // Lighter returns an opaque colour, so the fading is applied last. The raw curve
                // is fainter as well as thinner, which keeps it behind its smoothed twin visually.
                line->color = smoothed ? Faded(Lighter(b.color), 0.9F) : Faded(b.color, 0.7F);
                auto* graph = curve.AddComponent<MovingLineGraph>();
                graph->maxNumberOfElements = kCurvePoints;
                graph->lr = line;
                graph->rt = curve.GetComponent<RectTransform>();
                (*(smoothed ? smooth : plain)[bi])[static_cast<std::size_t>(channel)] = graph;
                if (band == 0) {
                    panel->uiGroup_delta.emplace_back(&curve);
                }
            }
        }
    }
    panel->liveFeedIsOn = &DashboardLiveFeedIsOn;
    return *panel;
}

MentalStatePanel& BuildMentalStatePanel(GameObject& cell, const Options& options) {
    InstallAutomation();
    const DevicesLook look{options.phone ? 1.25F : 1.0F};
    const int layer{LinesLayer(kMentalStateLinesLayer)};
    auto* panel = cell.AddComponent<MentalStatePanel>();
    GameObject& card{Card(cell, "DashPanels_MentalTitle", look.S(kInset + 380.0F), look)};

    const float top{look.S(kHeaderHeight + 12.0F)};
    const float axisWidth{look.S(64.0F)};
    // Reserved twice: as extra right inset of the plot and, less a gap of 12, as the width of the
    // legend.
    const float legendWidth{look.S(280.0F)};
    GameObject& axis{LeftColumn(card, "Percent", look.S(kInset), axisWidth, top, look.S(kInset))};
    for (const int percent : {0, 50, 100}) {
        GameObject& tick{W::Child(axis, "Tick" + std::to_string(percent))};
        const float y{static_cast<float>(percent) / 100.0F};
        DevicesLook::Pin(tick, 1.0F, y, axisWidth, look.S(24.0F), -look.S(8.0F));
        // The pivot's height equals the tick's fraction, so 0% rests on the bottom edge, 50% is
        // centred and 100% hangs from the top; no label sticks out of the plot's height.
        tick.GetComponent<RectTransform>()->pivot = Vector2{1.0F, y};
        look.Plain(tick, 16, W::Muted, TextAnchor::MiddleRight).SetText(std::to_string(percent) + "%");
    }

    GameObject& area{
        Stretched(card, "Plot", look.S(kInset) + axisWidth, look.S(kInset) + legendWidth, top, look.S(kInset))};
    Surface(area, Faded(W::Background, 0.55F), look.S(10.0F));
    for (const float y : {0.0F, 0.5F, 1.0F}) {
        GridLine(area, "Grid", y, 1.0F);
    }
    panel->motionShading = &Shading(area, kCurvePoints);
    panel->blockIsMoving = &DashboardBlockIsMoving;
    GameObject& curves{Stretched(area, "Curves")};
    // All six curves share this parent, so they can be hidden together while the grid and the
    // shading, which are outside it, remain.
    panel->graphs.emplace_back(&curves);
    // In the order of kMental; the loop below fills each field through these pointers.
    std::array<engine::WeakRef<MovingLineGraph>*, 3> plain{&panel->attentionGraph, &panel->relaxationGraph,
                                                           &panel->mentalWorkloadGraph};
    std::array<engine::WeakRef<MovingLineGraph>*, 3> smooth{
        &panel->smoothenedAttentionGraph, &panel->smoothenedRelaxationGraph, &panel->smoothenedMentalWorkloadGraph};

    // The legend beside the curves' ends: each curve's name in its colour and its current value.
    GameObject& legend{Stretched(card, "Legend", 0.0F, look.S(kInset), top, look.S(kInset))};
    // Moving the left anchor to the right edge turns the stretched rectangle into a column;
    // sizeDelta.x then is its full width, and the pivot on the right makes it extend leftwards.
    legend.GetComponent<RectTransform>()->anchorMin = Vector2{1.0F, 0.0F};
    legend.GetComponent<RectTransform>()->sizeDelta.x = legendWidth - look.S(12.0F);
    legend.GetComponent<RectTransform>()->pivot = Vector2{1.0F, 0.5F};
    for (std::size_t i{0}; i < kMental.size(); ++i) {
        const MentalLook& m{kMental[i]};
        const Color color{W::PaletteColor(m.color)};
        for (const bool smoothed : {false, true}) {
            GameObject& curve{Stretched(curves, std::string{smoothed ? "Smoothed" : ""} + m.name)};
            curve.SetLayer(layer);
            auto* line = curve.AddComponent<engine::LineRenderer>();
            line->width = look.S(smoothed ? 3.5F : 1.5F);
            line->color = smoothed ? Faded(Lighter(color), 0.9F) : Faded(color, 0.7F);
            auto* graph = curve.AddComponent<MovingLineGraph>();
            graph->maxNumberOfElements = kCurvePoints;
            graph->lr = line;
            graph->rt = curve.GetComponent<RectTransform>();
            *(smoothed ? smooth : plain)[i] = graph;
        }
        GameObject& entry{W::Child(legend, m.name)};
        // Each entry takes a third of the height from the top down: the second spans 2/3 to 1/3,
        // with its name in the upper half and its value in the lower.
        const float y1{1.0F - static_cast<float>(i) / 3.0F};
        DevicesLook::Anchor(entry, 0.0F, y1 - 1.0F / 3.0F, 1.0F, y1, 0.0F, 0.0F, look.S(4.0F), look.S(4.0F));
        GameObject& swatch{W::Child(entry, "Swatch")};
        DevicesLook::Pin(swatch, 0.0F, 0.7F, look.S(22.0F), look.S(6.0F), look.S(11.0F));
        Surface(swatch, color, look.S(3.0F));
        GameObject& name{W::Child(entry, "Name")};
        DevicesLook::Anchor(name, 0.0F, 0.5F, 1.0F, 1.0F, look.S(36.0F));
        look.Label(name, m.key, 19, color, TextAnchor::MiddleLeft, true);
        GameObject& value{W::Child(entry, "Value")};
        DevicesLook::Anchor(value, 0.0F, 0.0F, 1.0F, 0.5F, look.S(36.0F));
        engine::Text& valueText{look.Plain(value, 28, W::Ink, TextAnchor::MiddleLeft, true)};
        valueText.SetText("-");
        // Same index as kMental, so each value appears under the name of its own curve.
        panel->currentValues[i] = &valueText;
    }
    GameObject& smoothedNote{W::Child(card, "SmoothedNote")};
    // The note lies in the same strip as the title, aligned to the right; the 380 passed to Card
    // keeps the title out of its way.
    W::PlaceTopStretch(smoothedNote, look.S(kInset), look.S(kInset), look.S(6.0F), look.S(kHeaderHeight - 8.0F));
    look.Label(smoothedNote, "DashPanels_SmoothedNote", 16, W::Muted, TextAnchor::MiddleRight);
    return *panel;
}

}  // namespace DashboardPanels
