/*
 * Takes the three mental state values from the manager on each raw EEG block and spreads them over
 * the overall averages, the raw curves, the smoothed curves, the motion shading and the percentage
 * texts. Start subscribes UpdateGraphs to the manager's event and OnDestroy takes it off again.
 * The curves and the shading must advance together, one step a block, or the bands would no longer
 * lie behind the points they belong to.
 */
#include "display/MentalStatePanel.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

// Objects that are gone are skipped, and those already in the wanted state are left alone.
void ShowAll(const std::vector<engine::WeakRef<engine::GameObject>>& objects, bool shown) {
    for (const auto& object : objects) {
        if (engine::GameObject * o{object.get()}; o != nullptr && o->activeSelf() != shown) {
            o->SetActive(shown);
        }
    }
}

}  // namespace

void MentalStatePanel::Start() {
    manager_ = HBX_Manager::instance();
    if (HBX_Manager * manager{manager_.get()}) {
        // Removed in OnDestroy, or never called again once the manager is gone.
        manager->rawEegGrabbed += engine::Bind(this, &MentalStatePanel::UpdateGraphs);
        subscribed_ = manager;
    }
    ToggleGraphs(true);
    ToggleGraphStatus(false);
    ResetMovingLists();
}

void MentalStatePanel::OnDestroy() {
    // Goes by the manager that was really subscribed to: the reference is empty if Start found
    // none or if it has since been destroyed.
    if (HBX_Manager * manager{subscribed_.get()}) {
        manager->rawEegGrabbed -= engine::Bind(this, &MentalStatePanel::UpdateGraphs);
    }
}

void MentalStatePanel::ToggleGraphs(bool status) { ShowAll(graphs, status); }

void MentalStatePanel::ToggleGraphStatus(bool status) { ShowAll(graphStatus, status); }

// The update is a single step in the frame the block arrives in, so it runs here at once.
void MentalStatePanel::UpdateGraphs() {
    const HBX_Manager* manager{manager_.get()};
    if (manager == nullptr || !manager->GetReceiveEEGState()) {
        return;
    }
    const std::array<float, 3> values{manager->GetAttention(), manager->GetRelaxation(), manager->GetMentalWL()};
    bool finite{true};
    for (const float v : values) {
        finite = finite && std::isfinite(v);
    }
    // Warns once for the panel's lifetime, as resetting the graphs leaves the flag set.
    if (!finite && !loggedNonFinite_) {
        loggedNonFinite_ = true;
        engine::Log::Warning(
            "Mental state panel: a value that is not a finite number is drawn at the edge of its curve and left out "
            "of the averages");
    }
    // These arrays run parallel to values (attention, relaxation, workload); the loops below pair
    // them by index, so the order must match.
    const std::array<OverallAverage*, 3> overall{&overallAttention_, &overallRelaxation_, &overallMentalWorkload_};
    const std::array<MovingLineGraph*, 3> curves{attentionGraph.get(), relaxationGraph.get(),
                                                 mentalWorkloadGraph.get()};
    const std::array<MovingAverageList*, 3> lists{&movingAttentionList, &movingRelaxationList,
                                                  &movingMentalWorkloadList};
    const std::array<MovingLineGraph*, 3> smoothed{smoothenedAttentionGraph.get(), smoothenedRelaxationGraph.get(),
                                                   smoothenedMentalWorkloadGraph.get()};
    for (std::size_t i{0}; i < values.size(); ++i) {
        // Only finite numbers are averaged, because a single NaN in a sum makes the whole result
        // NaN.
        if (std::isfinite(values[i])) {
            overall[i]->Add(values[i]);
        }
    }
    // A value that is not finite still adds a point, which keeps this curve in step with the
    // others.
    for (std::size_t i{0}; i < values.size(); ++i) {
        AddPoint(curves[i], values[i]);
    }
    for (std::size_t i{0}; i < values.size(); ++i) {
        if (std::isfinite(values[i])) {
            AddToMovingList(*lists[i], values[i]);
        }
    }
    // Runs after the lists were fed, so the mean includes this block. With 0.3, 0.6 and 0.9 in the
    // list the point is 0.6; if the next value is NaN, the list is unchanged and 0.6 is drawn
    // again.
    for (std::size_t i{0}; i < values.size(); ++i) {
        AddPoint(smoothed[i], lists[i]->Mean());
    }
    if (MotionShading * shading{motionShading.get()}) {
        // Called for unmarked blocks too, and with false when no detector is set, so that the
        // marks scroll with the curves.
        shading->AddBlock(blockIsMoving && blockIsMoving());
    }
    for (std::size_t i{0}; i < values.size(); ++i) {
        if (engine::Text * text{currentValues[i].get()}) {
            // Rounds to the nearest whole percent: 0.734 becomes 73.4 and shows as "73%".
            text->SetText(std::isfinite(values[i]) ? std::to_string(std::lround(values[i] * 100.0F)) + "%" : "-");
        }
    }
}

// The values are plotted as they are; one that is not finite goes to the edge (a NaN to the bottom).
void MentalStatePanel::AddPoint(MovingLineGraph* graph, float value) {
    if (graph == nullptr) {
        return;
    }
    // Finite values are not clamped, so 1.2 is queued as 1.2; positive infinity becomes 1 and
    // negative infinity 0.
    const float drawn{std::isnan(value) ? 0.0F : (std::isinf(value) ? (value > 0.0F ? 1.0F : 0.0F) : value)};
    graph->AddToQueue(drawn, false, false);
    graph->UpdateGraph(0);
}

void MentalStatePanel::AddToMovingList(MovingAverageList& list, float value) { list.Add(value); }

void MentalStatePanel::ResetGraphs() {
    for (MovingLineGraph* graph :
         {attentionGraph.get(), relaxationGraph.get(), mentalWorkloadGraph.get(), smoothenedAttentionGraph.get(),
          smoothenedRelaxationGraph.get(), smoothenedMentalWorkloadGraph.get()}) {
        if (graph != nullptr) {
            graph->ResetGraph();
        }
    }
    for (const auto& value : currentValues) {
        if (engine::Text * text{value.get()}) {
            text->SetText("-");
        }
    }
    // Reset along with the curves, or old bands would remain behind empty graphs.
    if (MotionShading * shading{motionShading.get()}) {
        shading->Reset();
    }
    ResetAveraging();
    ResetMovingLists();
}

// Can be called on its own to begin a new averaging period while the curves keep their history.
void MentalStatePanel::ResetAveraging() {
    overallAttention_.Reset();
    overallRelaxation_.Reset();
    overallMentalWorkload_.Reset();
}

void MentalStatePanel::ResetMovingLists() {
    movingAttentionList.Clear();
    movingRelaxationList.Clear();
    movingMentalWorkloadList.Clear();
}
