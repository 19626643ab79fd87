#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "display/PartitionedMovingLineGraph.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Button.h"
#include "engine/gui/Image.h"
#include "engine/gui/Text.h"
#include "engine/render/Color.h"
#include "localization/LocalizeText.h"
#include "manager/HBX_Manager.h"
#include "manager/StringPair.h"
#include "ui/UIBuildLooks.h"

// The link monitor: lists the headbands the manager has scanned with a button each that connects it, shows the
// connection state and the battery, switches the EEG stream on once a headband is fully connected and draws the
// filtered EEG of the four channels on four partitioned line graphs, in the dashboard's screen order (Left,
// Center-Left, Center-Right, Right). While the location permission is missing no headband can be found, and it
// says so in place of the search hint. Lives with its scene; main thread only.
class LinkMonitor final : public engine::Behaviour {
public:
    static constexpr double ScanPollSeconds{1.0};
    static constexpr int Channels{4};
    static constexpr int SamplesPerChannel{250};
    // The text shown while the location permission is missing.
    static constexpr const char* PermissionMissingKey{"AppPermissionsDesc"};

    // Makes the button of the headband at `index` under `list`. The button's children include a "Label" text
    // (the monitor writes the headband's name into it) and an "Address" text (its identifier); its own image is
    // its background.
    using ButtonFactory = std::function<engine::Button&(engine::GameObject& list, int index)>;

    // Scene data.
    // Where the headband buttons go (a vertical layout).
    engine::WeakRef<engine::GameObject> deviceList;
    ButtonFactory makeHeadbandButton;
    // Shown while the list is empty and the headbands can be searched for.
    engine::WeakRef<engine::GameObject> searching;
    // Shown while the location permission is missing.
    engine::WeakRef<engine::GameObject> permissionMissing;
    engine::WeakRef<LocalizeText> connectionText;
    engine::WeakRef<engine::Text> addressText;
    engine::WeakRef<engine::Text> batteryText;
    // The battery picture, shown while connected, and the bar inside it that fills with the charge.
    engine::WeakRef<engine::GameObject> batteryIcon;
    engine::WeakRef<engine::Image> batteryFill;
    // Screen positions 0 Left, 1 Center-Left, 2 Center-Right, 3 Right.
    std::array<engine::WeakRef<PartitionedMovingLineGraph>, Channels> traces;
    // The traces show values from -traceRange to +traceRange.
    float traceRange{100.0F};
    // The buttons' background: the connected headband's stands out.
    engine::Color buttonColor{UIBuildLooks::Track};
    engine::Color connectedButtonColor{engine::Color::FromRgba8(30, 86, 130)};

    // The headbands that have a button, in order of first appearance: every headband in the manager's scanned
    // list, and those it listed within the last scan refresh interval plus two polls.
    const std::vector<StringPair>& listed() const { return listed_; }
    // The button of a listed headband (nullptr past the list).
    engine::Button* ButtonAt(int index) const;
    // Blocks drawn since the monitor started.
    int blocksDrawn() const { return blocksDrawn_; }

    // The screen position of a manager channel: the first generation numbers Right to Left, the second (a
    // version text containing "2") Center-Left, Center-Right, Right, Left.
    static int ScreenPosition(int managerChannel, bool secondGeneration);
    // A headband's identifier carries a device tag containing "TALVIK" after its first "_" (other tags are
    // other sensors, which this monitor leaves out).
    static bool IsHeadband(const std::string& address);
    // The state's text key: 4 connected, 1 to 3 connecting, otherwise not connected.
    static const char* StateKey(int connectionState);

    void RefreshDeviceList();

    // The driver's command that reads the monitor back: the blocks drawn and the newest value of each trace.
    static constexpr const char* AutomationCommand{"monitor.traces"};

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Task PollScanList();
    void Subscribe();
    void Unsubscribe();
    void OnFilteredEeg();
    void ShowState(int state);
    // Shows the permission line and the search hint as the permission and the list stand.
    void ShowHints();
    void Connect(int index);
    // The connected headband's button stands out from the others.
    void MarkConnected();

    struct Seen {
        StringPair headband;
        double lastSeenSeconds{0.0};
    };

    engine::TaskSlot poll_;
    // Every headband heard lately: the manager empties its list at every scan refresh, and a button that went
    // away until the headband's next advertisement would flicker (and miss a tap).
    std::vector<Seen> seen_;
    engine::WeakRef<HBX_Manager> subscribed_;
    std::vector<StringPair> listed_;
    std::vector<engine::WeakRef<engine::Button>> buttons_;
    std::array<float, SamplesPerChannel> samples_{};
    int shownState_{-1};
    bool permissionGranted_{true};
    std::string shownBattery_;
    int blocksDrawn_{0};
};
