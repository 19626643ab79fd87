#pragma once

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "display/MotionShading.h"
#include "display/MovingLineGraph.h"
#include "display/MovingLineGraphAverages.h"
#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Text.h"
#include "manager/HBX_Manager.h"

// The dashboard's mental state: attention, relaxation and mental workload, each a scrolling curve of the value
// (a fraction 0..1, drawn as it is) and a smoothed curve (the mean of the last three blocks), and the overall
// average of each since the last reset for the statistics and the session summary. It takes every raw block
// while EEG is started, session or not. Lives on the panel's object; main thread only.
class MentalStatePanel final : public engine::Behaviour {
public:
    static constexpr std::size_t MOVINGLIST_MAX_LIMIT{3};

    // Scene data.
    engine::WeakRef<MovingLineGraph> attentionGraph;
    engine::WeakRef<MovingLineGraph> relaxationGraph;
    engine::WeakRef<MovingLineGraph> mentalWorkloadGraph;
    engine::WeakRef<MovingLineGraph> smoothenedAttentionGraph;
    engine::WeakRef<MovingLineGraph> smoothenedRelaxationGraph;
    engine::WeakRef<MovingLineGraph> smoothenedMentalWorkloadGraph;
    std::vector<engine::WeakRef<engine::GameObject>> graphs;
    std::vector<engine::WeakRef<engine::GameObject>> graphStatus;
    // The current value of attention, relaxation and mental workload as a percentage, beside their curves.
    std::array<engine::WeakRef<engine::Text>, 3> currentValues;
    // The shading of the blocks recorded while the head moved, behind the curves, and the verdict on the block
    // just taken (the scene builder hands over the motion detector's answer; left empty, no block is marked).
    engine::WeakRef<MotionShading> motionShading;
    std::function<bool()> blockIsMoving;

    MovingAverageList movingAttentionList;
    MovingAverageList movingRelaxationList;
    MovingAverageList movingMentalWorkloadList;

    void UpdateGraphs();
    void ToggleGraphs(bool status);
    void ToggleGraphStatus(bool status);
    void ResetGraphs();
    void ResetAveraging();
    void ResetMovingLists();
    static void AddToMovingList(MovingAverageList& list, float value);

    float GetOverallAverageAttention() const { return overallAttention_.Average(); }
    float GetOverallAverageRelaxations() const { return overallRelaxation_.Average(); }
    float GetOverallAverageMentalWorkload() const { return overallMentalWorkload_.Average(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void AddPoint(MovingLineGraph* graph, float value);

    engine::WeakRef<HBX_Manager> manager_;
    engine::WeakRef<HBX_Manager> subscribed_;
    OverallAverage overallAttention_{};
    OverallAverage overallRelaxation_{};
    OverallAverage overallMentalWorkload_{};
    bool loggedNonFinite_{false};
};
