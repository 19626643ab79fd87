/*
 * Builds the link monitor's screen under one canvas: the device list at the left, and at the right
 * the status panel above the traces. The build functions create objects and store them in the
 * fields of LinkMonitor, which is therefore added to the canvas before they run. Each trace
 * consists of three line graphs side by side, whose lengths and widths both follow PartPoints. The
 * automation command registered at the end can later change those lengths on the loaded monitor.
 * BuildDirect puts the first scene's systems in place before all this.
 */
#include "scenes/LinkMonitorScene.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "display/LinkMonitor.h"
#include "display/MovingLineGraph.h"
#include "display/PartitionedMovingLineGraph.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/core/GameObject.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/LayoutElement.h"
#include "engine/gui/LineRenderer.h"
#include "localization/LocalizeText.h"
#include "scenes/FirstScene.h"
#include "scenes/MonitorScanning.h"
#include "scenes/ShellWidgets.h"
#include "ui/UIReference.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using W = ShellWidgets;

// The name becomes part of the panel's object name, the key gives the visible label, and the
// colour is shared by the swatch and the line.
struct TraceLook {
    const char* name;
    const char* key;
    UIReference::Colors color;
};
// Screen positions 0 Left .. 3 Right, top to bottom.
constexpr std::array<TraceLook, LinkMonitor::Channels> Traces{{
    {"Left", "UI_ChannelLeft", UIReference::Colors::Blue},
    {"CenterLeft", "UI_ChannelCenterLeft", UIReference::Colors::BlueGreen},
    {"CenterRight", "UI_ChannelCenterRight", UIReference::Colors::Violet},
    {"Right", "UI_ChannelRight", UIReference::Colors::YellowOrange},
}};

// Parts of one second of EEG, right-most first: the newest 101 values, the 101 before them, the oldest 50.
constexpr std::array<int, 3> PartPoints{101, 101, 50};
// 101 + 101 + 50 = 252, the total against which every other split is scaled.
constexpr int TracePoints{PartPoints[0] + PartPoints[1] + PartPoints[2]};
// The most points a trace may be given (`monitor.points`), which is far more than any screen has columns.
constexpr int MaxTracePoints{1'000'000};

// The parts' points when a trace holds `total` points, split as PartPoints splits its total.
std::array<int, 3> PartPointsFor(int total) {
    // Two parts are rounded and the oldest takes what is left, so the three add up to the total
    // whatever the rounding did. For 1000 points, 1000 * 101 / 252 = 400.8 gives 401 and 401, and
    // the oldest part gets 198.
    const auto share = [total](int part) {
        return static_cast<int>(std::lround(static_cast<double>(total) * part / TracePoints));
    };
    const int newest{share(PartPoints[0])};
    const int middle{share(PartPoints[1])};
    return {newest, middle, total - newest - middle};
}

// Gives every trace `total` points (the lines' length, not the data's rate: a trace still takes one second of
// EEG a block and fills from the right), and starts the traces afresh.
void SetTracePoints(LinkMonitor& monitor, int total) {
    const std::array<int, 3> points{PartPointsFor(total)};
    for (const auto& traceRef : monitor.traces) {
        PartitionedMovingLineGraph* trace{traceRef.get()};
        if (trace == nullptr) {
            continue;
        }
        // Both lists begin with the newest part, so the same index fits both. The loop stops at
        // the shorter one, and a part that is gone is skipped.
        for (std::size_t i = 0; i < trace->movingLineGraphs.size() && i < points.size(); ++i) {
            if (MovingLineGraph* part = trace->movingLineGraphs[i].get()) {
                part->maxNumberOfElements = points[i];
                if (auto* element = part->GetComponent<engine::LayoutElement>()) {
                    // A line through N points has N - 1 steps, so the width follows the steps.
                    // With 252 points the shares are 100, 100 and 49, the same as in BuildTrace.
                    element->flexibleWidth = static_cast<float>(points[i] - 1);
                }
            }
        }
        // Reset after the loop, when all parts have their new lengths, so that the trace does not
        // restart with a mixture of old and new ones.
        trace->ResetGraph();
    }
}

// `monitor.points {"points":N}`: the traces of the monitor on screen hold N points each (252 when built), so
// that the cost of long lines can be measured on the real screen.
constexpr const char* PointsCommand{"monitor.points"};
// Registered again by every monitor (the same handler); it changes whichever monitor is loaded when asked.
void RegisterPointsCommand() {
    engine::AutomationDriver* driver{engine::AutomationDriver::Current()};
    // Without a running automation driver there is nothing to register with, and the screen is
    // built all the same.
    if (driver == nullptr) {
        return;
    }
    driver->RegisterCommand(PointsCommand, [](const nlohmann::json& command) {
        // Looked up on each call instead of being captured, so the handler keeps no pointer to a
        // monitor that has since been unloaded.
        LinkMonitor* shown{engine::FindObjectOfType<LinkMonitor>()};
        if (shown == nullptr) {
            return engine::CommandStep::Error("monitor.points: the link monitor is not shown");
        }
        const auto points = command.find("points");
        // The tests run in this order for a reason: a missing key must not be dereferenced, and a
        // value that is not an integer must not be read as one. The range is checked as long long,
        // so a number too large for int is refused here rather than cut down, and the get<int>
        // calls below fit.
        if (points == command.end() || !points->is_number_integer() || points->get<long long>() < 3 ||
            points->get<long long>() > MaxTracePoints) {
            return engine::CommandStep::Error("monitor.points needs \"points\", a whole number from 3 to 1000000");
        }
        SetTracePoints(*shown, points->get<int>());
        return engine::CommandStep::Answer(nlohmann::json{{"points", points->get<int>()}});
    });
}

constexpr const char* BatteryPicture{"pictures/app/battery.svg"};
constexpr const char* HeadbandPicture{"pictures/app/headband.svg"};
constexpr int ButtonFontSize{30};
constexpr float ButtonHeight{104.0F};

constexpr float Top{130.0F};
constexpr float Margin{40.0F};
constexpr float ListWidth{560.0F};
// Left edge of the right-hand column: 40 + 560 + 40 = 640, one margin's width after the list.
constexpr float RightLeft{Margin + ListWidth + 40.0F};
constexpr float StatusHeight{132.0F};
// 130 + 132 + 24 = 286, so the traces move along when the status panel's top or height changes.
constexpr float TraceTop{Top + StatusHeight + 24.0F};
constexpr float TraceHeight{194.0F};
constexpr float TraceGap{20.0F};

// A headband's button in the list: the headband picture at the left, its name above its identifier.
engine::Button& BuildHeadbandButton(GameObject& list, int index) {
    // The index counts from 0 and the object names from 1: index 0 gives "Headband1".
    engine::Button& button{W::AddButton(list, "Headband" + std::to_string(index + 1), W::PanelLight, 18.0F)};
    auto* element = button.gameObject().AddComponent<engine::LayoutElement>();
    element->preferredHeight = ButtonHeight;
    // The list's layout group controls the heights of its children, so the height is given here
    // and not on the rectangle. A minimum equal to the preferred height keeps the button from
    // being squeezed when the list is full.
    element->minHeight = ButtonHeight;
    GameObject* label{button.gameObject().FindChild("Label")};
    // The insets are left, right, top and bottom. In a button 104 high the name runs from 8 to 54
    // below the top and the identifier from 54 to 96, so they meet without overlapping. The left
    // inset of 92 clears the icon, which ends at 20 + 56 = 76.
    label->GetComponent<engine::RectTransform>()->StretchToParent(92.0F, 16.0F, 8.0F, ButtonHeight * 0.5F - 2.0F);
    W::AddText(*label, {}, ButtonFontSize, W::Ink).SetFontStyle(engine::FontStyle::Bold);
    GameObject& address{W::Child(button.gameObject(), "Address")};
    address.GetComponent<engine::RectTransform>()->StretchToParent(92.0F, 16.0F, ButtonHeight * 0.5F + 2.0F, 8.0F);
    W::AddText(address, {}, ButtonFontSize - 6, W::Muted);
    GameObject& icon{W::Child(button.gameObject(), "Icon")};
    auto& iconRect{*icon.GetComponent<engine::RectTransform>()};
    iconRect.anchorMin = Vector2{0.0F, 0.5F};
    iconRect.anchorMax = Vector2{0.0F, 0.5F};
    iconRect.pivot = Vector2{0.0F, 0.5F};
    iconRect.anchoredPosition = Vector2{20.0F, 0.0F};
    iconRect.sizeDelta = Vector2{56.0F, 56.0F};
    engine::Image& picture{W::AddImage(icon, engine::Color::white)};
    picture.sprite = HeadbandPicture;
    // The picture lies on top of the button, so it lets the pointer through to the button's own
    // image.
    picture.raycastTarget = false;
    return button;
}

void BuildDeviceList(GameObject& canvas, LinkMonitor& monitor) {
    GameObject& panel{W::Child(canvas, "Devices")};
    auto& rect{W::Place(panel, Margin, Top, ListWidth, 0.0F)};
    // Down to the bottom margin whatever the screen's height.
    rect.anchorMin = Vector2{0.0F, 0.0F};
    // With the vertical anchors apart, the height is relative to the parent's: -(130 + 40) makes
    // the panel 170 shorter than the canvas, for example 1030 on a canvas 1200 high.
    rect.sizeDelta = Vector2{ListWidth, -(Top + Margin)};
    rect.anchoredPosition = Vector2{Margin, -Top};
    W::AddImage(panel, W::Panel, 24.0F).raycastTarget = false;

    GameObject& header{W::Child(panel, "Header")};
    W::PlaceTopStretch(header, 28.0F, 28.0F, 24.0F, 56.0F);
    W::AddLabel(header, "UI_AvailableDevices", 34, W::Ink)
        .gameObject()
        .GetComponent<engine::Text>()
        ->SetFontStyle(engine::FontStyle::Bold);

    GameObject& searching{W::Child(panel, "Searching")};
    W::PlaceTopStretch(searching, 28.0F, 28.0F, 100.0F, 60.0F);
    W::AddLabel(searching, "UI_Searching", 28, W::Muted);

    // In the search hint's place while the location permission is missing.
    GameObject& permission{W::Child(panel, "PermissionMissing")};
    W::PlaceTopStretch(permission, 28.0F, 28.0F, 100.0F, 240.0F);
    W::AddLabel(permission, LinkMonitor::PermissionMissingKey, 28, W::PaletteColor(UIReference::Colors::YellowOrange),
                engine::TextAnchor::UpperLeft);
    // Starts hidden while the search hint starts visible. Both begin 100 below the panel's top, so
    // showing them together would draw one text over the other.
    permission.SetActive(false);

    GameObject& list{W::Child(panel, "List")};
    W::PlaceTopStretch(list, 24.0F, 24.0F, 100.0F, 880.0F);
    auto* group = list.AddComponent<engine::VerticalLayoutGroup>();
    group->spacing = 16.0F;
    group->childControlWidth = true;
    group->childControlHeight = true;
    group->childForceExpandWidth = true;
    // Off, so that a few headbands keep their button height instead of sharing out the list's
    // whole 880.
    group->childForceExpandHeight = false;

    monitor.deviceList = &list;
    // The monitor gets the function itself, so buttons can be made later as they are needed. The
    // colour stored next to it is the one the function gives a new button, and the two should be
    // changed together.
    monitor.makeHeadbandButton = BuildHeadbandButton;
    monitor.buttonColor = W::PanelLight;
    monitor.searching = &searching;
    monitor.permissionMissing = &permission;
}

void BuildStatus(GameObject& canvas, LinkMonitor& monitor) {
    GameObject& panel{W::Child(canvas, "Status")};
    W::PlaceTopStretch(panel, RightLeft, Margin, Top, StatusHeight);
    W::AddImage(panel, W::Panel, 24.0F).raycastTarget = false;

    GameObject& state{W::Child(panel, "State")};
    // The right inset of 420 keeps the state text off the end of the row, where the battery text
    // is drawn aligned to the right.
    W::PlaceTopStretch(state, 32.0F, 420.0F, 16.0F, 60.0F);
    LocalizeText& label{W::AddLabel(state, "UI_NotConnected", 40, W::Muted)};
    label.gameObject().GetComponent<engine::Text>()->SetFontStyle(engine::FontStyle::Bold);
    monitor.connectionText = &label;

    GameObject& address{W::Child(panel, "Address")};
    W::PlaceTopStretch(address, 32.0F, 420.0F, 78.0F, 40.0F);
    monitor.addressText = &W::AddText(address, {}, 26, W::Muted);

    GameObject& battery{W::Child(panel, "Battery")};
    W::PlaceTopStretch(battery, 32.0F, 32.0F, 16.0F, 60.0F);
    monitor.batteryText = &W::AddText(battery, {}, 34, W::Ink, engine::TextAnchor::MiddleRight);

    // Below the battery text at the right edge: the outline and its charge bar.
    GameObject& icon{W::Child(panel, "BatteryIcon")};
    auto& iconRect{*icon.GetComponent<engine::RectTransform>()};
    iconRect.anchorMin = Vector2{1.0F, 1.0F};
    iconRect.anchorMax = Vector2{1.0F, 1.0F};
    iconRect.pivot = Vector2{1.0F, 1.0F};
    // Measured from the panel's top right corner. The battery text ends at 16 + 60 = 76, so the
    // icon starts below it at 82 and ends at 122, within the panel's 132.
    iconRect.anchoredPosition = Vector2{-32.0F, -82.0F};
    iconRect.sizeDelta = Vector2{80.0F, 40.0F};
    engine::Image& outline{W::AddImage(icon, engine::Color::white)};
    outline.sprite = BatteryPicture;
    outline.raycastTarget = false;
    GameObject& fill{W::Child(icon, "Fill")};
    // Leaves the bar 80 - 7.5 - 15 = 57.5 wide and 40 - 17.5 = 22.5 high inside the outline. The
    // rectangle stays this size at every charge, because the filled image type shows a part of it
    // from the left.
    fill.GetComponent<engine::RectTransform>()->StretchToParent(7.5F, 15.0F, 8.75F, 8.75F);
    engine::Image& bar{W::AddImage(fill, W::PaletteColor(UIReference::Colors::Green), 3.0F)};
    bar.type = engine::Image::Type::Filled;
    bar.fillMethod = engine::Image::FillMethod::Horizontal;
    bar.fillOrigin = static_cast<int>(engine::Image::OriginHorizontal::Left);
    bar.raycastTarget = false;
    // Hides the charge bar as well, since that is a child of the icon.
    icon.SetActive(false);
    monitor.batteryIcon = &icon;
    monitor.batteryFill = &bar;
}

PartitionedMovingLineGraph& BuildTrace(GameObject& panel, const engine::Color& color) {
    GameObject& graph{W::Child(panel, "Graph")};
    // The left inset of 260 leaves room for the swatch and the channel name, which ends at 54 +
    // 200 = 254.
    graph.GetComponent<engine::RectTransform>()->StretchToParent(260.0F, 28.0F, 16.0F, 16.0F);

    GameObject& zero{W::Child(graph, "Zero")};
    auto& zeroRect{*zero.GetComponent<engine::RectTransform>()};
    zeroRect.anchorMin = Vector2{0.0F, 0.5F};
    zeroRect.anchorMax = Vector2{1.0F, 0.5F};
    zeroRect.sizeDelta = Vector2{0.0F, 2.0F};
    W::AddImage(zero, W::PanelLight).raycastTarget = false;
    // Without this the layout group would treat the zero line as one more column beside the parts
    // and take it out of its place across the middle.
    zero.AddComponent<engine::LayoutElement>()->ignoreLayout = true;

    auto* layout = graph.AddComponent<engine::HorizontalLayoutGroup>();
    layout->childControlWidth = true;
    layout->childControlHeight = true;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = true;
    auto* partitioned = graph.AddComponent<PartitionedMovingLineGraph>();

    // Left to right the oldest part first; each part's width follows the stretch of time it holds.
    std::array<MovingLineGraph*, 3> parts{};
    for (int i = 2; i >= 0; --i) {
        GameObject& part{W::Child(graph, "Part" + std::to_string(i))};
        auto* element = part.AddComponent<engine::LayoutElement>();
        // With a preferred width of 0 the whole width is shared out by these weights, 49 to 100 to
        // 100 from left to right. A graph 996 wide gives 196, 400 and 400, so a step has the same
        // width in every part and the curve keeps its scale across the joins.
        element->flexibleWidth = static_cast<float>(PartPoints[static_cast<std::size_t>(i)] - 1);
        element->preferredWidth = 0.0F;
        auto* line = part.AddComponent<engine::LineRenderer>();
        line->width = 2.0F;
        line->color = color;
        auto* moving = part.AddComponent<MovingLineGraph>();
        moving->maxNumberOfElements = PartPoints[static_cast<std::size_t>(i)];
        // Half the height, the same level at which the zero line is anchored.
        moving->startingYPercentageValue = 0.5F;
        moving->useListInsteadQueue = true;
        moving->lr = line;
        moving->rt = part.GetComponent<engine::RectTransform>();
        parts[static_cast<std::size_t>(i)] = moving;
    }
    // The parts were created from the oldest to the newest to get their places on screen, but they
    // are handed over with the newest first, the order in which PartPoints and SetTracePoints
    // count.
    for (MovingLineGraph* part : parts) {
        partitioned->movingLineGraphs.emplace_back(part);
    }
    return *partitioned;
}

void BuildTraces(GameObject& canvas, LinkMonitor& monitor) {
    for (std::size_t position = 0; position < Traces.size(); ++position) {
        const TraceLook& look{Traces[position]};
        GameObject& panel{W::Child(canvas, std::string{"Trace"} + look.name)};
        // Each panel starts 194 + 20 = 214 below the one before, at 286, 500, 714 and 928, and the
        // last ends at 1122.
        W::PlaceTopStretch(panel, RightLeft, Margin, TraceTop + static_cast<float>(position) * (TraceHeight + TraceGap),
                           TraceHeight);
        W::AddImage(panel, W::Panel, 20.0F).raycastTarget = false;

        GameObject& swatch{W::Child(panel, "Swatch")};
        W::Place(swatch, 28.0F, 30.0F, 12.0F, 40.0F);
        W::AddImage(swatch, W::PaletteColor(look.color), 6.0F).raycastTarget = false;

        GameObject& name{W::Child(panel, "Name")};
        // Two lines: the longer languages' channel names take both.
        W::Place(name, 54.0F, 16.0F, 200.0F, 80.0F);
        W::AddLabel(name, look.key, 28, W::Ink, engine::TextAnchor::UpperLeft);

        // The same position selects the look, the place on screen and this slot, so reordering
        // Traces also changes which slot each label belongs to.
        monitor.traces[position] = &BuildTrace(panel, W::PaletteColor(look.color));
    }
}

void BuildMonitor(engine::Scene& scene) {
    GameObject& canvas{W::Canvas(scene, "Canvas", 0)};
    // Created before the other children, so that the title and the panels are drawn over it.
    GameObject& background{W::Child(canvas, "Background")};
    background.GetComponent<engine::RectTransform>()->StretchToParent();
    W::AddImage(background, W::Background).raycastTarget = false;

    GameObject& title{W::Child(canvas, "Title")};
    // Tall enough for the CJK faces' taller lines.
    W::PlaceTopStretch(title, Margin, Margin, 28.0F, 92.0F);
    W::AddLabel(title, "UI_LinkMonitor", 52, W::Ink)
        .gameObject()
        .GetComponent<engine::Text>()
        ->SetFontStyle(engine::FontStyle::Bold);

    // Comes before the three builders because each of them writes its parts into this component.
    auto* monitor = canvas.AddComponent<LinkMonitor>();
    canvas.AddComponent<MonitorScanning>();
    BuildDeviceList(canvas, *monitor);
    BuildStatus(canvas, *monitor);
    BuildTraces(canvas, *monitor);
    RegisterPointsCommand();
}

}  // namespace

void LinkMonitorScene::BuildDirect(engine::Scene& scene) {
    FirstScene::BuildSystems(scene);
    BuildMonitor(scene);
}
