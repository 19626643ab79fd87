/*
 * Runs several line graphs as one long curve, with the newest values in part 0 and older ones in
 * the parts after it. Single values enter at part 0 and are handed down the chain, then drawn by
 * UpdateGraph; whole blocks are cut into slices, which the parts draw as they take them.
 */
#include "display/PartitionedMovingLineGraph.h"

#include "engine/core/Log.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/RectTransform.h"
#include "runtime/Format.h"

void PartitionedMovingLineGraph::Awake() {
    auto* layout{GetComponent<engine::HorizontalLayoutGroup>()};
    const auto* rect{GetComponent<engine::RectTransform>()};
    if (layout != nullptr && rect != nullptr) {
        // Negative spacing makes neighbouring parts overlap slightly: a width of 800 gives -0.8.
        layout->spacing = -rect->rect().width / 1000.0F;
    }
}

void PartitionedMovingLineGraph::ResetGraph() {
    for (const auto& part : movingLineGraphs) {
        if (MovingLineGraph * graph{part.get()}) {
            graph->ResetGraph();
        }
    }
}

void PartitionedMovingLineGraph::AddToQueue(float percentage) {
    if (movingLineGraphs.empty() || !movingLineGraphs[0]) {
        return;
    }
    float handed{movingLineGraphs[0]->AddToQueue(percentage, true, false)};
    // A part that is not yet full returns -1, which ends the chain, so later parts receive nothing
    // until those before them have filled up.
    for (std::size_t i{1}; i < movingLineGraphs.size() && handed >= 0.0F; ++i) {
        MovingLineGraph* graph{movingLineGraphs[i].get()};
        if (graph == nullptr) {
            return;
        }
        handed = graph->AddToQueue(handed, true, false);
    }
}

// Everything is checked before any part is touched, so a refused block leaves the curve as it was.
bool PartitionedMovingLineGraph::CanInsert(std::size_t length) const {
    if (movingLineGraphs.size() < 3 || !movingLineGraphs[0] || !movingLineGraphs[1] || !movingLineGraphs[2]) {
        engine::Log::Error("A partitioned line graph needs three parts to insert into: " + gameObject().name());
        return false;
    }
    if (length != InsertLength) {
        engine::Log::Error(runtime::Format("A partitioned line graph takes {0} values at once, not {1}: {2}",
                                           InsertLength, length, gameObject().name()));
        return false;
    }
    return true;
}

// The values each part takes are contiguous in `arr` (each part's first value is the last of the part before),
// so the parts read them in place.
void PartitionedMovingLineGraph::InsertToQueue(std::span<const float> arr) {
    if (!CanInsert(arr.size())) {
        return;
    }
    // The slices cover indices 0 to 49, 49 to 149 and 149 to 249, oldest first. Values 49 and 149
    // go to two parts each, which joins the line at the seams.
    movingLineGraphs[2]->AssignArr(arr.subspan(0, 50));
    movingLineGraphs[1]->AssignArr(arr.subspan(49, 101));
    movingLineGraphs[0]->AssignArr(arr.subspan(149, 101));
}

void PartitionedMovingLineGraph::InsertToQueue(std::span<const float> samples, const SampleRange& range) {
    if (!CanInsert(samples.size())) {
        return;
    }
    movingLineGraphs[2]->AssignArr(samples.subspan(0, 50), range);
    movingLineGraphs[1]->AssignArr(samples.subspan(49, 101), range);
    movingLineGraphs[0]->AssignArr(samples.subspan(149, 101), range);
}

void PartitionedMovingLineGraph::UpdateGraph() {
    for (const auto& part : movingLineGraphs) {
        MovingLineGraph* graph{part.get()};
        // Parts without a new value are skipped, so while the curve is still filling only the
        // parts reached so far are redrawn.
        if (graph != nullptr && graph->ThereIsValueToBeUpdatedToGraph()) {
            graph->UpdateGraph(0);
        }
    }
}
