/*
 * Draws filtered EEG as it arrives and keeps the traces moving in between. The manager's event
 * calls FetchNewDataSet, which writes a whole block into the traces, while FixedUpdate appends
 * mid-line points that the next block replaces. Update runs apart from this and refreshes the
 * scale marks, contact tags and headband readings, writing to a widget only when its value
 * changed. isKV2 ties the two together: it picks the value range, the channel order and which
 * readings show.
 */
#include "display/RawEEGPanel2.h"

#include <string>

#include "display/LinkMonitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/TaskWaits.h"
#include "runtime/Strings.h"

namespace {

void Show(const engine::WeakRef<engine::GameObject>& object, bool shown) {
    if (engine::GameObject * o{object.get()}; o != nullptr && o->activeSelf() != shown) {
        o->SetActive(shown);
    }
}

// The caller keeps the last number written in shown. It stays unchanged while the text is missing,
// so the number is written once the text exists.
void ShowNumber(const engine::WeakRef<engine::Text>& text, int value, int& shown) {
    engine::Text* t{text.get()};
    if (t == nullptr || value == shown) {
        return;
    }
    shown = value;
    t->SetText(std::to_string(value));
}

}  // namespace

void RawEEGPanel2::Start() {
    RawEEGPanelBase::Start();
    if (HBX_Manager * manager{manager_.get()}) {
        // Removed in OnDestroy, or never called again once the manager is gone.
        manager->filteredEegGrabbed += engine::Bind(this, &RawEEGPanel2::FetchNewDataSet);
        subscribed_ = manager;
    }
}

void RawEEGPanel2::OnDestroy() { Unsubscribe(); }

void RawEEGPanel2::Unsubscribe() {
    if (HBX_Manager * manager{subscribed_.get()}) {
        manager->filteredEegGrabbed -= engine::Bind(this, &RawEEGPanel2::FetchNewDataSet);
    }
    subscribed_.reset();
}

bool RawEEGPanel2::SecondGeneration() const {
    const HBX_Manager* manager{manager_.get()};
    return manager != nullptr && runtime::Contains(manager->GetConnectedKVVersion(), '2');
}

void RawEEGPanel2::ShowScale() {
    // shownScale_ starts at -1, which equals neither 0 nor 1, so the first call writes the marks.
    const int scale{isKV2 ? 1 : 0};
    if (scale == shownScale_) {
        return;
    }
    shownScale_ = scale;
    const char* mark{isKV2 ? "\u00B1180" : "\u00B180"};
    for (const auto& text : scaleMarks) {
        if (engine::Text * t{text.get()}) {
            t->SetText(mark);
        }
    }
}

// Contact is known only while the band is fully connected; otherwise no trace is marked.
void RawEEGPanel2::ShowContact() {
    HBX_Manager* manager{manager_.get()};
    const bool connected{manager != nullptr && manager->GetConnectionState() == 4};
    for (int c{0}; c < kChannels; ++c) {
        // Tags and opacity groups are indexed by screen position, while the manager counts
        // channels in its own order, so the index is converted for the current generation.
        const auto index{static_cast<std::size_t>(LinkMonitor::ScreenPosition(c, isKV2))};
        // manager is dereferenced only when connected is true, which implies that it is not null.
        const bool contact{!connected || manager->GetChannelStatus(c)};
        if (engine::CanvasGroup * group{traceGroups[index].get()}) {
            const float alpha{contact ? 1.0F : noContactAlpha};
            if (group->alpha != alpha) {
                group->alpha = alpha;
            }
        }
        Show(noContactTags[index], !contact);
    }
}

void RawEEGPanel2::Update() {
    isKV2 = SecondGeneration();
    ShowScale();
    ShowContact();
    Show(impedanceCheck, isKV2);
    Show(heartRateParent, isKV2);
    Show(oxygenLevelParent, isKV2);
    if (!isKV2) {
        return;
    }
    if (impedanceChannelInfo) {
        for (int i{0}; i < kChannels; ++i) {
            engine::Text* text{impedanceChannels[static_cast<std::size_t>(i)].get()};
            if (text == nullptr) {
                continue;
            }
            if (const std::string & info{impedanceChannelInfo(i)}; text->text() != info) {
                text->SetText(info);
            }
        }
    }
    if (const HBX_Manager * manager{manager_.get()}) {
        ShowNumber(heartRateText, manager->GetHeartRate(), shownHeartRate_);
        ShowNumber(oxygenLevelText, manager->GetSPO2(), shownOxygenLevel_);
    }
}

void RawEEGPanel2::FixedUpdate() {
    if (!LiveFeedIsOn()) {
        return;
    }
    const int n{SamplesPerFixedStep()};
    const std::array<PartitionedMovingLineGraph*, kChannels> channels{
        rightChannelGraph.get(), centerRightChannelGraph.get(), centerLeftChannelGraph.get(), leftChannelGraph.get()};
    // With a 0.02 s fixed step n is 5, so one second adds 250 points to a trace, the length of one
    // channel's block.
    for (int i{0}; i < n; ++i) {
        for (PartitionedMovingLineGraph* graph : channels) {
            if (graph != nullptr) {
                graph->AddToQueue(0.5F);
                graph->UpdateGraph();
            }
        }
    }
}

void RawEEGPanel2::FetchNewDataSet() {
    const HBX_Manager* manager{manager_.get()};
    if (!LiveFeedIsOn() || manager == nullptr || !manager->GetReceiveEEGState()) {
        return;
    }
    const std::vector<float>& data{manager->GetFilteredEEG()};
    if (!CheckBlockLength(data.size(), "filtered EEG")) {
        return;
    }
    const std::span<const float> block{data};
    CheckFinite(block);
    // Refreshed here too, since the event can come before the next Update and both the range and
    // the block order depend on it.
    isKV2 = SecondGeneration();
    const SampleRange range{isKV2 ? TraceRange(FLOOR_EEG_VALUE_KV2, CEILING_EEG_VALUE_KV2)
                                  : TraceRange(FLOOR_EEG_VALUE, CEILING_EEG_VALUE)};
    // Which of the manager's channel blocks each trace shows.
    const int rightBlock{isKV2 ? 2 : 0};
    // On a second-generation band blocks 0 and 2 change places: the right trace reads samples 500
    // to 749 and the center-left trace 0 to 249. Blocks 1 and 3 keep their traces.
    const int centerLeftBlock{isKV2 ? 0 : 2};
    const auto channelBlock = [&block](int index) {
        // CheckBlockLength has ensured 1000 values, so the view stays inside the block for indexes
        // 0 to 3.
        return block.subspan(static_cast<std::size_t>(index * CHANNEL_DATASIZE), CHANNEL_DATASIZE);
    };
    const std::array<std::pair<PartitionedMovingLineGraph*, int>, kChannels> traces{
        std::pair{leftChannelGraph.get(), 3}, std::pair{centerLeftChannelGraph.get(), centerLeftBlock},
        std::pair{centerRightChannelGraph.get(), 1}, std::pair{rightChannelGraph.get(), rightBlock}};
    for (const auto& [graph, index] : traces) {
        if (graph != nullptr) {
            graph->InsertToQueue(channelBlock(index), range);
        }
    }
    ++blocksDrawn_;
}

std::string RawEEGPanel2::GetHeartRate() const {
    const HBX_Manager* manager{manager_ ? manager_.get() : HBX_Manager::instance()};
    return std::to_string(manager != nullptr ? manager->GetHeartRate() : 0);
}

std::string RawEEGPanel2::GetOxygenLevel() const {
    const HBX_Manager* manager{manager_ ? manager_.get() : HBX_Manager::instance()};
    return std::to_string(manager != nullptr ? manager->GetSPO2() : 0);
}

void RawEEGPanel2::SimulatePressToggleImpedance(bool status) {
    if (engine::Toggle * toggle{impedanceToggle.get()}) {
        // Set silently and then raised by hand, so the change is raised once even when the toggle
        // already had this value.
        toggle->SetIsOnWithoutNotify(status);
        toggle->onValueChanged.Invoke(status);
    }
}

void RawEEGPanel2::ToggleImpedance(bool status) {
    UpdateImpedanceDisplay(status);
    if (switchImpedance) {
        switchImpedance(status);
    }
}

// Changes only what is shown; switching the measurement is left to ToggleImpedance.
void RawEEGPanel2::UpdateImpedanceDisplay(bool status) {
    for (const auto& object : impedanceObjects) {
        Show(object, status);
    }
    isImpedanceOn = status;
}

// Does not return by itself. FetchNewDataSet checks the feed on every round, so a round with the
// feed off draws nothing.
engine::Task RawEEGPanel2::FetchNewDataSetEveryTwoSeconds() {
    while (true) {
        FetchNewDataSet();
        co_await engine::Seconds(2.0);
    }
}
