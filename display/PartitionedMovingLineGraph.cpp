#include "display/PartitionedMovingLineGraph.h"

#include "engine/core/Log.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/RectTransform.h"
#include "runtime/Format.h"

void PartitionedMovingLineGraph::Awake() {
    auto* layout{GetComponent<engine::HorizontalLayoutGroup>()};
    const auto* rect{GetComponent<engine::RectTransform>()};
    if (layout != nullptr && rect != nullptr) {
        layout->spacing = -rect->rect().width / 1000.0F;
    }
    buffer_.reserve(101);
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
    for (std::size_t i{1}; i < movingLineGraphs.size() && handed >= 0.0F; ++i) {
        MovingLineGraph* graph{movingLineGraphs[i].get()};
        if (graph == nullptr) {
            return;
        }
        handed = graph->AddToQueue(handed, true, false);
    }
}

void PartitionedMovingLineGraph::InsertToQueue(std::span<const float> arr) {
    if (movingLineGraphs.size() < 3 || !movingLineGraphs[0] || !movingLineGraphs[1] || !movingLineGraphs[2]) {
        engine::Log::Error("A partitioned line graph needs three parts to insert into: " + gameObject().name());
        return;
    }
    if (arr.size() != InsertLength) {
        engine::Log::Error(runtime::Format("A partitioned line graph takes {0} values at once, not {1}: {2}",
                                           InsertLength, arr.size(), gameObject().name()));
        return;
    }
    movingLineGraphs[2]->AssignArr(arr.subspan(0, 50));
    buffer_.assign(arr.begin() + 49, arr.begin() + 150);
    movingLineGraphs[1]->AssignArr(buffer_);
    buffer_.assign(arr.begin() + 149, arr.end());
    movingLineGraphs[0]->AssignArr(buffer_);
}

void PartitionedMovingLineGraph::UpdateGraph() {
    for (const auto& part : movingLineGraphs) {
        MovingLineGraph* graph{part.get()};
        if (graph != nullptr && graph->ThereIsValueToBeUpdatedToGraph()) {
            graph->UpdateGraph(0);
        }
    }
}
