#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "display/DisplayEvents.h"
#include "display/MotionShading.h"
#include "display/MovingLineGraph.h"
#include "display/MovingLineGraphAverages.h"
#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Toggle.h"
#include "manager/HBX_Manager.h"
#include "ui/UIObject.h"

// The dashboard's band powers: for each channel five curves (delta, theta, alpha, beta, gamma) and five smoothed
// curves (the mean of the last three blocks), one channel on screen at a time, single bands hidden by their
// toggles, and the overall average of every band across channels for the statistics and the session summary.
// On each raw block the shown channel is updated at once and the others in the next three frames. Lives on the
// panel's object; main thread only.
class FrequencyBandPanel final : public engine::Behaviour {
public:
    static constexpr int FREQ_CHANNELS{4};
    static constexpr int kBands{5};
    static constexpr std::size_t MOVINGLIST_MAX_LIMIT{3};
    // Display ranges (minimum, maximum) by band index: delta, theta, alpha, beta, gamma.
    static constexpr std::array<float, kBands> kBandMinimum{0.0F, 0.0F, 0.0F, 0.0F, 0.0F};
    static constexpr std::array<float, kBands> kBandMaximum{1.0F, 0.8F, 0.25F, 0.35F, 0.2F};

    using ChannelGraphs = std::array<engine::WeakRef<MovingLineGraph>, FREQ_CHANNELS>;

    // Scene data, by the manager's channel number.
    ChannelGraphs alphaGraph;
    ChannelGraphs betaGraph;
    ChannelGraphs deltaGraph;
    ChannelGraphs thetaGraph;
    ChannelGraphs gammaGraph;
    ChannelGraphs smoothenedAlphaGraph;
    ChannelGraphs smoothenedBetaGraph;
    ChannelGraphs smoothenedDeltaGraph;
    ChannelGraphs smoothenedThetaGraph;
    ChannelGraphs smoothenedGammaGraph;
    // The channel pages by screen position (0 Left, 1 Center-Left, 2 Center-Right, 3 Right).
    std::array<engine::WeakRef<UIObject>, FREQ_CHANNELS> tempChannels;
    // The band toggles by band index.
    std::array<engine::WeakRef<engine::Toggle>, kBands> frequencyFilters;
    std::vector<engine::WeakRef<engine::GameObject>> uiGroup_delta;
    // Whether the dashboard exists with its live feed on; the scene builder gives the dashboard's answer. Left
    // empty, the feed counts as off.
    std::function<bool()> liveFeedIsOn;
    // The shading of the blocks recorded while the head moved, behind every channel's curves, and the verdict on
    // the block just taken (handed over by the scene builder; left empty, no block is marked).
    engine::WeakRef<MotionShading> motionShading;
    std::function<bool()> blockIsMoving;

    // The channel pages by the manager's channel number (filled every frame from tempChannels).
    std::array<engine::WeakRef<UIObject>, FREQ_CHANNELS> channelParents;
    int shownChannel{-1};
    bool isKV2{false};

    void ShowChannel(int channel);
    void ToggleDisplayFrequency(int frequencyIndex);
    void ToggleDeltaUI(bool status);
    void UpdateGraphs();
    void ResetGraphs();
    void ResetAveraging();
    void ResetMovingLists();

    float GetOverallAverageDelta() const { return overall_[0].Average(); }
    float GetOverallAverageTheta() const { return overall_[1].Average(); }
    float GetOverallAverageAlpha() const { return overall_[2].Average(); }
    float GetOverallAverageBeta() const { return overall_[3].Average(); }
    float GetOverallAverageGamma() const { return overall_[4].Average(); }

    // The curve and the smoothed curve of a band (0 delta ... 4 gamma) on a channel (the manager's number).
    MovingLineGraph* Graph(int band, int channel) const;
    MovingLineGraph* SmoothedGraph(int band, int channel) const;
    // The values of the moving list of a band on a channel, oldest first.
    std::span<const float> MovingList(int band, int channel) const;
    // The update of the last block has channels left to process.
    bool UpdatePending() const { return nextChannel_ >= 0; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    const ChannelGraphs& Graphs(int band) const;
    const ChannelGraphs& SmoothedGraphs(int band) const;
    void ProcessChannel(int channel);
    // The channel after `channel` in the update order (0, 1, 2, 3 without the shown one), or -1.
    int NextChannelAfter(int channel) const;
    void ShowPages();
    // A band value that is not a finite number is drawn at the curve's edge and left out of every average.
    bool CheckFinite(float value);

    engine::WeakRef<HBX_Manager> manager_;
    engine::WeakRef<HBX_Manager> subscribed_;
    engine::WeakRef<DisplayEvents> displayEvents_;
    std::array<OverallAverage, kBands> overall_{};
    std::array<std::array<MovingAverageList, FREQ_CHANNELS>, kBands> moving_{};
    // The channel the update processes at the next frame, -1 when none; the shown channel at the update's start.
    int nextChannel_{-1};
    int updateShownChannel_{-1};
    int updateFrame_{0};
    int shownPage_{-1};
    bool loggedNonFinite_{false};
};
