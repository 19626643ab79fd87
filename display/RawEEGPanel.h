#pragma once

#include <array>
#include <deque>
#include <string>

#include "display/RawEEGPanelBase.h"

// The earlier raw EEG panel: it queues the raw EEG of every block per channel over ten frames and draws it
// sample by sample at 250 points per second once more than two seconds are queued. Kept for scenes that use it;
// the dashboard uses RawEEGPanel2. Lives on the panel's object; main thread only.
class RawEEGPanel final : public RawEEGPanelBase {
public:
    // Samples queued per frame while a block is being enqueued.
    static constexpr int kSamplesPerFrame{25};

    // One float queue per channel: Right, Center-Right, Center-Left, Left.
    std::array<std::deque<float>, kChannels> queues;

    void FetchNewDataSet();
    void ResetGraphs() override;

    // The platform log line of every fixed step.
    static std::string QueueSizesLine(std::size_t right, std::size_t centerRight, std::size_t centerLeft,
                                      std::size_t left);

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void Unsubscribe();

    // The enqueue task as a step per frame, reading the manager's raw buffer in place: -1 idle, else the next
    // sample to queue, from the frame after the block arrived on.
    int nextSample_{-1};
    int enqueueFrame_{0};
    engine::WeakRef<HBX_Manager> subscribed_;
};
