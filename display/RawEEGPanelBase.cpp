/*
 * Holds the work common to the raw EEG panels: finding the manager, resetting and zooming the
 * traces, reading their newest values and checking blocks. Traces are reached by channel number
 * through ChannelGraph or by screen position through TracesInScreenOrder. The two orders are the
 * reverse of each other, so an index from one must not be used with the other. Traces absent from
 * the scene are skipped.
 */
#include "display/RawEEGPanelBase.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TaskWaits.h"
#include "engine/core/Time.h"
#include "runtime/Format.h"
#include "runtime/Math.h"

void RawEEGPanelBase::Start() {
    // A derived Start calls this before it subscribes, because the subscription reads manager_.
    manager_ = HBX_Manager::instance();
    StartTask(ResetAtEndOfFrame());
}

engine::Task RawEEGPanelBase::ResetAtEndOfFrame() {
    co_await engine::EndOfFrame();
    // Virtual, so a derived panel clears its own queues as well.
    ResetGraphs();
}

void RawEEGPanelBase::ResetGraphs() {
    startDisplaying = false;
    displayedCounts = {};
    for (PartitionedMovingLineGraph* graph : TracesInScreenOrder()) {
        if (graph != nullptr) {
            graph->ResetGraph();
        }
    }
}

void RawEEGPanelBase::ExpandOrCompressGraph() {
    const bool fullSize{isFullSize && isFullSize()};
    if (engine::GameObject * axis{timeAxisNormal.get()}) {
        axis->SetActive(!fullSize);
    }
    if (engine::GameObject * axis{timeAxisFull.get()}) {
        axis->SetActive(fullSize);
    }
    for (PartitionedMovingLineGraph* graph : TracesInScreenOrder()) {
        if (graph == nullptr) {
            continue;
        }
        // Both bounds apply: a trace with 7 parts switches parts 5 and 6, and one with 5 parts or
        // fewer switches none.
        for (std::size_t i{kFirstZoomedPart}; i <= kLastZoomedPart && i < graph->movingLineGraphs.size(); ++i) {
            if (MovingLineGraph * part{graph->movingLineGraphs[i].get()}) {
                part->gameObject().SetActive(fullSize);
            }
        }
    }
}

PartitionedMovingLineGraph* RawEEGPanelBase::ChannelGraph(int channel) const {
    switch (channel) {
        case 0:
            return rightChannelGraph.get();
        case 1:
            return centerRightChannelGraph.get();
        case 2:
            return centerLeftChannelGraph.get();
        case 3:
            return leftChannelGraph.get();
        default:
            return nullptr;
    }
}

std::array<PartitionedMovingLineGraph*, RawEEGPanelBase::kChannels> RawEEGPanelBase::TracesInScreenOrder() const {
    return {leftChannelGraph.get(), centerLeftChannelGraph.get(), centerRightChannelGraph.get(),
            rightChannelGraph.get()};
}

std::array<std::optional<float>, RawEEGPanelBase::kChannels> RawEEGPanelBase::NewestValues() const {
    std::array<std::optional<float>, kChannels> newest{};
    const auto traces{TracesInScreenOrder()};
    for (std::size_t i{0}; i < traces.size(); ++i) {
        const PartitionedMovingLineGraph* graph{traces[i]};
        const MovingLineGraph* part{
            graph != nullptr && !graph->movingLineGraphs.empty() ? graph->movingLineGraphs[0].get() : nullptr};
        if (part != nullptr && !part->values().empty()) {
            // Part 0 is the newest part, and its values end with the latest one.
            newest[i] = part->values().back();
        }
    }
    return newest;
}

void RawEEGPanelBase::CheckFinite(std::span<const float> samples) {
    // Only reports: the samples stay unchanged, and once the warning is logged later blocks are no
    // longer scanned.
    if (loggedNonFinite_) {
        return;
    }
    for (const float v : samples) {
        if (!std::isfinite(v)) {
            loggedNonFinite_ = true;
            engine::Log::Warning(
                "EEG panel: a block holds values that are not finite numbers; a NaN is drawn on the mid-line, an "
                "infinity at the edge of its trace");
            return;
        }
    }
}

bool RawEEGPanelBase::CheckBlockLength(std::size_t length, const char* what) {
    // Four channels of 250 make 1000 values; a block of 750 is refused every time but logged only
    // the first time.
    if (length == static_cast<std::size_t>(kChannels * CHANNEL_DATASIZE)) {
        return true;
    }
    if (!loggedLength_) {
        loggedLength_ = true;
        engine::Log::Warning(runtime::Format("EEG panel: a {0} block of {1} values, not {2}, is not drawn", what,
                                             length, kChannels * CHANNEL_DATASIZE));
    }
    return false;
}

int RawEEGPanelBase::SamplesPerFixedStep() {
    // A 0.02 s step gives 5 samples, and a 0.001 s step gives 0.25, which rounds to 0.
    return static_cast<int>(
        runtime::Math::Round(static_cast<double>(engine::Time::fixedDeltaTime()) * CHANNEL_DATASIZE));
}
