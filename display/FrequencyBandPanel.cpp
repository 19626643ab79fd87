/*
 * Turns raw EEG blocks into points on the band curves and spreads that work over several frames.
 * The manager's event runs UpdateGraphs, which draws the shown channel at once and leaves the rest
 * to nextChannel_; Update then takes one waiting channel per frame. ProcessChannel feeds the
 * curves and the averages together. Update also maps channels to screen pages, since that mapping
 * depends on the connected headband's version.
 */
#include "display/FrequencyBandPanel.h"

#include <cmath>

#include "display/LinkMonitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "recording/MathHelper.h"
#include "runtime/Strings.h"

namespace {

// Accepts null, so callers can pass a weak reference's result directly, and makes no call when the
// object is already in the wanted state.
void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr && object->activeSelf() != shown) {
        object->SetActive(shown);
    }
}

}  // namespace

void FrequencyBandPanel::Start() {
    manager_ = HBX_Manager::instance();
    if (HBX_Manager * manager{manager_.get()}) {
        // Removed in OnDestroy, or never called again once the manager is gone.
        manager->rawEegGrabbed += engine::Bind(this, &FrequencyBandPanel::UpdateGraphs);
        // OnDestroy unsubscribes through this reference, so it reaches the manager that was
        // subscribed to here, if that one still exists.
        subscribed_ = manager;
    }
    if (DisplayEvents * events{DisplayEvents::instance()}) {
        events->OnToggleDeltaFrequency += engine::Bind(this, &FrequencyBandPanel::ToggleDeltaUI);
        displayEvents_ = events;
    }
    // The delta switch raises its stored state once on its first frame, which may come before this one.
    ToggleDeltaUI(DisplayEvents::GetPref_DeltaFrequency(true, 0));
    // Channel 3 sits at screen position 0, the left page, in both generations. A channel chosen
    // through ShowChannel before this point is overwritten.
    shownChannel = 3;
    ResetMovingLists();
}

void FrequencyBandPanel::OnDestroy() {
    if (HBX_Manager * manager{subscribed_.get()}) {
        manager->rawEegGrabbed -= engine::Bind(this, &FrequencyBandPanel::UpdateGraphs);
    }
    if (DisplayEvents * events{displayEvents_.get()}) {
        events->OnToggleDeltaFrequency -= engine::Bind(this, &FrequencyBandPanel::ToggleDeltaUI);
    }
}

void FrequencyBandPanel::Update() {
    const HBX_Manager* manager{manager_.get()};
    isKV2 = manager != nullptr && runtime::Contains(manager->GetConnectedKVVersion(), '2');
    // Rebuilt every frame because the version can change with another headband: channel 0 belongs
    // on page 3 for the first generation and on page 1 for the second.
    for (int c{0}; c < FREQ_CHANNELS; ++c) {
        channelParents[static_cast<std::size_t>(c)] =
            tempChannels[static_cast<std::size_t>(LinkMonitor::ScreenPosition(c, isKV2))];
    }
    // Needs the isKV2 and channelParents values set just above.
    ShowPages();
    // The rest of the last block's update: one channel per frame after the frame it arrived in.
    if (nextChannel_ >= 0 && engine::Time::frameCount() > updateFrame_) {
        updateFrame_ = engine::Time::frameCount();
        ProcessChannel(nextChannel_);
        nextChannel_ = NextChannelAfter(nextChannel_);
    }
}

void FrequencyBandPanel::ShowPages() {
    // Packs channel and generation into one number, so a change of either is noticed: channel 3
    // gives 6 on the first generation and 7 on the second. Without a valid channel it is -1.
    const int page{shownChannel >= 0 && shownChannel < FREQ_CHANNELS ? shownChannel * 2 + (isKV2 ? 1 : 0) : -1};
    if (page == shownPage_) {
        return;
    }
    shownPage_ = page;
    // A channel's curves live on the page of its screen position, which differs between the generations.
    for (int c{0}; c < FREQ_CHANNELS; ++c) {
        UIObject* parent{channelParents[static_cast<std::size_t>(c)].get()};
        if (parent == nullptr) {
            continue;
        }
        for (int band{0}; band < kBands; ++band) {
            for (MovingLineGraph* graph : {Graph(band, c), SmoothedGraph(band, c)}) {
                // Curves already on the right page stay put, so a plain change of channel moves
                // none of them.
                if (graph != nullptr && graph->gameObject().parent() != &parent->gameObject()) {
                    graph->gameObject().SetParent(&parent->gameObject());
                }
            }
        }
    }
    for (int c{0}; c < FREQ_CHANNELS; ++c) {
        UIObject* parent{channelParents[static_cast<std::size_t>(c)].get()};
        if (parent == nullptr) {
            continue;
        }
        const bool shown{c == shownChannel};
        // The shown page is switched on regardless; another page is touched only if it is still
        // active.
        if (shown || parent->gameObject().activeSelf()) {
            parent->SetActive(shown);
        }
    }
}

// Stores the choice only; the next Update turns the page through ShowPages. A number outside 0 to
// 3 is ignored and the current page stays.
void FrequencyBandPanel::ShowChannel(int channel) {
    if (channel >= 0 && channel < FREQ_CHANNELS) {
        shownChannel = channel;
    }
}

// Covers the band's plain and smoothed curves on all channels, hidden pages included, so that
// changing channel needs no second pass over the toggles.
void FrequencyBandPanel::ToggleDisplayFrequency(int frequencyIndex) {
    if (frequencyIndex < 0 || frequencyIndex >= kBands) {
        return;
    }
    const engine::Toggle* toggle{frequencyFilters[static_cast<std::size_t>(frequencyIndex)].get()};
    if (toggle == nullptr) {
        return;
    }
    for (int c{0}; c < FREQ_CHANNELS; ++c) {
        if (MovingLineGraph * graph{Graph(frequencyIndex, c)}) {
            Show(&graph->gameObject(), toggle->isOn());
        }
        if (MovingLineGraph * graph{SmoothedGraph(frequencyIndex, c)}) {
            Show(&graph->gameObject(), toggle->isOn());
        }
    }
}

void FrequencyBandPanel::ToggleDeltaUI(bool status) {
    for (const auto& object : uiGroup_delta) {
        Show(object.get(), status);
    }
}

void FrequencyBandPanel::UpdateGraphs() {
    const HBX_Manager* manager{manager_.get()};
    // With reception or the live feed off, this block is dropped whole: it adds nothing to curves,
    // averages or shading.
    if (manager == nullptr || !manager->GetReceiveEEGState() || !liveFeedIsOn || !liveFeedIsOn()) {
        return;
    }
    // Called for blocks without movement too, so that the shading gets one entry per accepted
    // block.
    if (MotionShading * shading{motionShading.get()}) {
        shading->AddBlock(blockIsMoving && blockIsMoving());
    }
    // A block that arrives while the last one is still being drawn restarts the update.
    updateShownChannel_ = shownChannel;
    // Update can still run later in this same frame; the stored number makes it wait for the next
    // one.
    updateFrame_ = engine::Time::frameCount();
    nextChannel_ = -1;
    if (shownChannel >= 0 && shownChannel < FREQ_CHANNELS) {
        ProcessChannel(shownChannel);
    }
    // Without a valid shown channel nothing was drawn above, and all four channels wait their turn
    // from here.
    nextChannel_ = NextChannelAfter(-1);
}

// Skips the channel that was shown when the block arrived, not the current shownChannel, which may
// have changed meanwhile. With channel 1 shown at arrival the order is 0, 2, 3 and then -1.
int FrequencyBandPanel::NextChannelAfter(int channel) const {
    for (int c{channel + 1}; c < FREQ_CHANNELS; ++c) {
        if (c != updateShownChannel_) {
            return c;
        }
    }
    return -1;
}

// Warns once per panel, because a bad value could otherwise fill the log with every block.
bool FrequencyBandPanel::CheckFinite(float value) {
    if (std::isfinite(value)) {
        return true;
    }
    if (!loggedNonFinite_) {
        loggedNonFinite_ = true;
        engine::Log::Warning(
            "Frequency band panel: a band power that is not a finite number is drawn at the edge of its curve and "
            "left out of the averages");
    }
    return false;
}

void FrequencyBandPanel::ProcessChannel(int channel) {
    const HBX_Manager* manager{manager_.get()};
    if (manager == nullptr) {
        return;
    }
    const auto c{static_cast<std::size_t>(channel)};
    for (int band{0}; band < kBands; ++band) {
        const auto b{static_cast<std::size_t>(band)};
        // Read when the channel is processed, which for waiting channels is a later frame than the
        // block's arrival.
        const float value{manager->GetFrequencyBand(channel, band)};
        const bool finite{CheckFinite(value)};
        const float minimum{kBandMinimum[b]};
        const float maximum{kBandMaximum[b]};
        // A NaN has no height: it goes to the bottom edge, where a band without power is drawn.
        const float drawn{std::isnan(value) ? minimum : value};
        if (finite) {
            // One average per band pools the values of all channels, whereas moving_ keeps a
            // separate list for each channel.
            overall_[b].Add(value);
        }
        if (MovingLineGraph * graph{Graph(band, channel)}) {
            graph->AddToQueueThenUpdate(MathHelper::GetPercentageOfValueInRange(drawn, minimum, maximum));
        }
        if (finite) {
            // Added before Mean() is taken below, so the smoothed curve includes this block. A
            // value that is not finite leaves the list as it was.
            moving_[b][c].Add(value);
        }
        if (MovingLineGraph * graph{SmoothedGraph(band, channel)}) {
            graph->AddToQueueThenUpdate(
                MathHelper::GetPercentageOfValueInRange(moving_[b][c].Mean(), minimum, maximum));
        }
    }
}

void FrequencyBandPanel::ResetGraphs() {
    for (int band{0}; band < kBands; ++band) {
        for (int c{0}; c < FREQ_CHANNELS; ++c) {
            if (MovingLineGraph * graph{Graph(band, c)}) {
                graph->ResetGraph();
            }
            if (MovingLineGraph * graph{SmoothedGraph(band, c)}) {
                graph->ResetGraph();
            }
        }
    }
    if (MotionShading * shading{motionShading.get()}) {
        shading->Reset();
    }
    ResetAveraging();
    ResetMovingLists();
}

// Clears the overall averages alone; curves and moving lists stay, so averaging can start again
// while the display runs on.
void FrequencyBandPanel::ResetAveraging() {
    for (auto& average : overall_) {
        average.Reset();
    }
}

void FrequencyBandPanel::ResetMovingLists() {
    for (auto& band : moving_) {
        for (auto& list : band) {
            list.Clear();
        }
    }
}

// The default case takes gamma and also any number out of range; Graph and SmoothedGraph check the
// band before they call.
const FrequencyBandPanel::ChannelGraphs& FrequencyBandPanel::Graphs(int band) const {
    switch (band) {
        case 0:
            return deltaGraph;
        case 1:
            return thetaGraph;
        case 2:
            return alphaGraph;
        case 3:
            return betaGraph;
        default:
            return gammaGraph;
    }
}

const FrequencyBandPanel::ChannelGraphs& FrequencyBandPanel::SmoothedGraphs(int band) const {
    switch (band) {
        case 0:
            return smoothenedDeltaGraph;
        case 1:
            return smoothenedThetaGraph;
        case 2:
            return smoothenedAlphaGraph;
        case 3:
            return smoothenedBetaGraph;
        default:
            return smoothenedGammaGraph;
    }
}

// Null for a band or channel out of range and also for an empty reference, so callers test the
// result.
MovingLineGraph* FrequencyBandPanel::Graph(int band, int channel) const {
    if (band < 0 || band >= kBands || channel < 0 || channel >= FREQ_CHANNELS) {
        return nullptr;
    }
    return Graphs(band)[static_cast<std::size_t>(channel)].get();
}

MovingLineGraph* FrequencyBandPanel::SmoothedGraph(int band, int channel) const {
    if (band < 0 || band >= kBands || channel < 0 || channel >= FREQ_CHANNELS) {
        return nullptr;
    }
    return SmoothedGraphs(band)[static_cast<std::size_t>(channel)].get();
}

// The span owns nothing: use it before the next block or reset changes the list.
std::span<const float> FrequencyBandPanel::MovingList(int band, int channel) const {
    if (band < 0 || band >= kBands || channel < 0 || channel >= FREQ_CHANNELS) {
        return {};
    }
    return moving_[static_cast<std::size_t>(band)][static_cast<std::size_t>(channel)].values();
}
