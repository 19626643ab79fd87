/*
 * Buffers blocks of raw EEG per channel and plays them back at a steady rate. The manager's event
 * only arms nextSample_; Update then copies the block into the queues a slice per frame, and
 * FixedUpdate takes samples out, maps them to fractions and draws them. Drawing waits for a
 * backlog in the first queue, and displayedCounts with newRawDataArrived lets a channel that fell
 * behind catch up when a block arrives.
 */
#include "display/RawEEGPanel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "runtime/Format.h"

void RawEEGPanel::Start() {
    RawEEGPanelBase::Start();
    if (HBX_Manager * manager{manager_.get()}) {
        // Removed in OnDestroy, or never called again once the manager is gone.
        manager->rawEegGrabbed += engine::Bind(this, &RawEEGPanel::FetchNewDataSet);
        // Kept apart from manager_ so that Unsubscribe removes the handler from the very manager
        // it was added to.
        subscribed_ = manager;
    }
}

void RawEEGPanel::OnDestroy() { Unsubscribe(); }

void RawEEGPanel::Unsubscribe() {
    if (HBX_Manager * manager{subscribed_.get()}) {
        manager->rawEegGrabbed -= engine::Bind(this, &RawEEGPanel::FetchNewDataSet);
    }
    subscribed_.reset();
}

void RawEEGPanel::ResetGraphs() {
    RawEEGPanelBase::ResetGraphs();
    for (auto& queue : queues) {
        queue.clear();
    }
}

void RawEEGPanel::FetchNewDataSet() {
    const HBX_Manager* manager{manager_.get()};
    if (manager == nullptr || !manager->GetReceiveEEGState()) {
        return;
    }
    newRawDataArrived = true;
    // A block still being queued gives way to the new one.
    nextSample_ = 0;
    enqueueFrame_ = engine::Time::frameCount();
}

void RawEEGPanel::Update() {
    // Queuing starts in a frame after the event's: a block that arrives in frame 100 is read in
    // frames 101 to 110, 25 samples each.
    if (nextSample_ < 0 || engine::Time::frameCount() <= enqueueFrame_) {
        return;
    }
    const HBX_Manager* manager{manager_.get()};
    if (manager == nullptr || !LiveFeedIsOn()) {
        nextSample_ = -1;
        return;
    }
    const std::vector<float>& data{manager->GetRawEEG()};
    if (!CheckBlockLength(data.size(), "raw EEG")) {
        nextSample_ = -1;
        return;
    }
    CheckFinite(data);
    const int end{std::min(nextSample_ + kSamplesPerFrame, CHANNEL_DATASIZE)};
    for (int i{nextSample_}; i < end; ++i) {
        for (std::size_t c{0}; c < queues.size(); ++c) {
            // The block holds one channel after another: sample 3 of channel 2 is at 2 * 250 + 3 =
            // 503.
            queues[c].push_back(data[c * CHANNEL_DATASIZE + static_cast<std::size_t>(i)]);
        }
    }
    nextSample_ = end < CHANNEL_DATASIZE ? end : -1;
}

void RawEEGPanel::FixedUpdate() {
    if (!LiveFeedIsOn()) {
        return;
    }
    if (!startDisplaying) {
        if (queues[0].size() <= static_cast<std::size_t>(BUFFER_SIZE)) {
            return;
        }
        startDisplaying = true;
    }
    const int n{SamplesPerFixedStep()};
    const SampleRange range{TraceRange(FLOOR_EEG_VALUE, CEILING_EEG_VALUE)};
    for (int c{0}; c < kChannels; ++c) {
        const auto index{static_cast<std::size_t>(c)};
        int budget{n};
        int& counter{displayedCounts[index]};
        // A channel with 240 samples drawn gets a budget of 10 to finish its block; one with 255
        // goes back to 5 and keeps the normal budget.
        if (newRawDataArrived) {
            if (counter >= CHANNEL_DATASIZE) {
                counter -= CHANNEL_DATASIZE;
            } else {
                budget = CHANNEL_DATASIZE - counter;
            }
        }
        std::deque<float>& queue{queues[index]};
        const int take{std::min(budget, static_cast<int>(queue.size()))};
        PartitionedMovingLineGraph* graph{ChannelGraph(c)};
        for (int i{0}; i < take; ++i) {
            const float sample{queue.front()};
            queue.pop_front();
            // Samples are removed even without a graph, so the queues stay level.
            if (graph != nullptr) {
                graph->AddToQueue(range.Map(sample));
            }
            ++counter;
        }
        if (take > 0 && graph != nullptr) {
            graph->UpdateGraph();
        }
    }
    // Cleared after the loop, so that all four channels see the same flag.
    newRawDataArrived = false;
    engine::Log::Info(QueueSizesLine(queues[0].size(), queues[1].size(), queues[2].size(), queues[3].size()));
}

std::string RawEEGPanel::QueueSizesLine(std::size_t right, std::size_t centerRight, std::size_t centerLeft,
                                        std::size_t left) {
    return runtime::Format("CHANNEL QUEUE SIZES: RIGHT: {0} CENTER-RIGHT: {1} CENTER-LEFT: {2} LEFT: {3}", right,
                           centerRight, centerLeft, left);
}
