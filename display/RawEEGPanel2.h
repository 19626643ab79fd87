#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "display/RawEEGPanelBase.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/Text.h"
#include "engine/gui/Toggle.h"

// The dashboard's raw EEG panel: on every filtered block it replaces the newest second of each of the four
// traces, and between blocks it scrolls them at 250 points per second with mid-line points. For a second-
// generation headband it also shows the electrode impedances, the heart rate and SpO2. The block goes from the
// manager's buffer straight into the graphs' own points: nothing is allocated or copied on the way. Lives on the
// panel's object; main thread only.
class RawEEGPanel2 final : public RawEEGPanelBase {
public:
    static constexpr float CEILING_EEG_VALUE_KV2{180.0F};
    static constexpr float FLOOR_EEG_VALUE_KV2{-180.0F};

    // Scene data.
    std::array<engine::WeakRef<engine::Text>, kChannels> impedanceChannels;
    engine::WeakRef<engine::Toggle> impedanceToggle;
    engine::WeakRef<engine::GameObject> impedanceCheck;
    engine::WeakRef<engine::GameObject> heartRateParent;
    engine::WeakRef<engine::Text> heartRateText;
    engine::WeakRef<engine::GameObject> oxygenLevelParent;
    engine::WeakRef<engine::Text> oxygenLevelText;
    std::vector<engine::WeakRef<engine::GameObject>> impedanceObjects;
    // The dashboard's impedance measurement: the display text of a channel (in the manager's numbering) and the
    // switch. The scene builder binds them to the screen's Impedance; left empty, the panel shows no readings
    // and switches nothing.
    std::function<const std::string&(int channel)> impedanceChannelInfo;
    std::function<void(bool status)> switchImpedance;
    // The range marks of the traces ("±80" or "±180", the range a trace's height maps).
    std::vector<engine::WeakRef<engine::Text>> scaleMarks;
    // By screen position (0 Left ... 3 Right): the trace's opacity group, dimmed while its electrode has no
    // contact, and the tag that says so. A trace without contact is still drawn.
    std::array<engine::WeakRef<engine::CanvasGroup>, kChannels> traceGroups;
    std::array<engine::WeakRef<engine::GameObject>, kChannels> noContactTags;
    float noContactAlpha{0.4F};

    bool isImpedanceOn{false};
    bool isKV2{false};

    // Draws the manager's newest filtered block, if the live feed is on and EEG is started.
    void FetchNewDataSet();
    std::string GetHeartRate() const;
    std::string GetOxygenLevel() const;
    // Sets the impedance toggle and raises its change with `status`, as a press would.
    void SimulatePressToggleImpedance(bool status);
    // The impedance toggle's handler.
    void ToggleImpedance(bool status);
    void UpdateImpedanceDisplay(bool status);
    // An alternative feed that fetches the newest block every two seconds; nothing starts it.
    engine::Task FetchNewDataSetEveryTwoSeconds();

    // Filtered blocks drawn since the panel started.
    int blocksDrawn() const { return blocksDrawn_; }

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void Unsubscribe();

    bool SecondGeneration() const;
    void ShowScale();
    void ShowContact();

    engine::WeakRef<HBX_Manager> subscribed_;
    int shownHeartRate_{-1};
    int shownOxygenLevel_{-1};
    int blocksDrawn_{0};
    int shownScale_{-1};
};
