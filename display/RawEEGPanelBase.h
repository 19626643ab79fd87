#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

#include "display/PartitionedMovingLineGraph.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "engine/core/WeakRef.h"
#include "manager/HBX_Manager.h"

// What both raw EEG panels share: the four channel traces, their value ranges, the zoom rule of their parts and
// the checks a block goes through before it is drawn. Lives on the panel's object; main thread only.
class RawEEGPanelBase : public engine::Behaviour {
public:
    static constexpr float CEILING_EEG_VALUE{80.0F};
    static constexpr float FLOOR_EEG_VALUE{-80.0F};
    static constexpr int CHANNEL_DATASIZE{250};
    static constexpr int BUFFER_SIZE{500};
    static constexpr int kChannels{4};
    // Parts from this index on are shown only while the panel is zoomed to full size.
    static constexpr std::size_t kFirstZoomedPart{5};
    static constexpr std::size_t kLastZoomedPart{9};

    // Scene data.
    engine::WeakRef<PartitionedMovingLineGraph> rightChannelGraph;
    engine::WeakRef<PartitionedMovingLineGraph> centerRightChannelGraph;
    engine::WeakRef<PartitionedMovingLineGraph> centerLeftChannelGraph;
    engine::WeakRef<PartitionedMovingLineGraph> leftChannelGraph;
    // Whether the dashboard exists with its live feed on; the scene builder gives the dashboard's answer. Left
    // empty, the feed counts as off and nothing is drawn.
    std::function<bool()> liveFeedIsOn;
    // Whether the panel's zoom window is at full size; the scene builder gives the panel's own window. Left
    // empty, the panel is never zoomed.
    std::function<bool()> isFullSize;
    // The time axis under the traces as it reads with the older parts hidden and with every part shown.
    engine::WeakRef<engine::GameObject> timeAxisNormal;
    engine::WeakRef<engine::GameObject> timeAxisFull;

    bool startDisplaying{false};
    bool newRawDataArrived{false};
    // Samples drawn per channel since the last block, in channel order (Right, Center-Right, Center-Left, Left).
    std::array<int, kChannels> displayedCounts{};

    // Clears the counters and resets every channel graph.
    virtual void ResetGraphs();
    // Shows parts 5 to 9 of every channel graph (and the time axis that goes with them) only while the zoom
    // window is at full size.
    void ExpandOrCompressGraph();

    // The traces from top to bottom: Left, Center-Left, Center-Right, Right.
    std::array<PartitionedMovingLineGraph*, kChannels> TracesInScreenOrder() const;
    // The newest value of each trace in screen order, as a fraction of its height; empty for a trace with no
    // value yet.
    std::array<std::optional<float>, kChannels> NewestValues() const;

    bool LiveFeedIsOn() const { return liveFeedIsOn && liveFeedIsOn(); }

protected:
    void Start() override;

    // The trace of a channel (0 Right, 1 Center-Right, 2 Center-Left, 3 Left).
    PartitionedMovingLineGraph* ChannelGraph(int channel) const;
    // The range a trace maps its samples over; a NaN is drawn on the mid-line, where the trace stands without
    // samples, and an infinity at the trace's edge.
    static SampleRange TraceRange(float floor, float ceiling) { return SampleRange{floor, ceiling, 0.5F}; }
    // Logs, once per panel, the first block that holds a NaN or an infinity.
    void CheckFinite(std::span<const float> samples);
    // True when a block has the length of four channels; the first wrong one is logged once per panel.
    bool CheckBlockLength(std::size_t length, const char* what);
    // n = fixed step * 250 rounded to the nearest whole number, halves to even.
    static int SamplesPerFixedStep();

    engine::WeakRef<HBX_Manager> manager_;

private:
    engine::Task ResetAtEndOfFrame();

    bool loggedNonFinite_{false};
    bool loggedLength_{false};
};
