#pragma once

// The dashboard panels' test world: the manager's world with the scriptable plugin (tests/manager/
// ManagerFixture.h), a band of either generation connected to state 4 with EEG started, and the three panels as
// plain objects, wired as a scene builder wires them. The dashboard's live feed is a flag of the test. The
// plugin's side is played by the test: what the band reports, on a plugin thread, then one frame.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "display/DisplayEvents.h"
#include "display/FrequencyBandPanel.h"
#include "display/MentalStatePanel.h"
#include "display/MovingLineGraph.h"
#include "display/PartitionedMovingLineGraph.h"
#include "display/RawEEGPanel.h"
#include "display/RawEEGPanel2.h"
#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/LineRenderer.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Text.h"
#include "engine/gui/Toggle.h"
#include "tests/manager/ManagerFixture.h"
#include "ui/UIObject.h"

namespace paneltest {

using managertest::Floats;
using managertest::Ints;
using managertest::OnPluginThread;

constexpr const char* kBand{"AA:BB:CC:DD"};
constexpr const char* kFirstGeneration{"KV1.0"};
constexpr const char* kSecondGeneration{"KV2.0"};
// The parts of a trace, newest first: one second in the first three, then the older parts.
inline const std::vector<int> kTraceParts{101, 101, 50, 51, 51, 51, 51, 51, 51, 51};

// A block of four channels whose sample i of channel c is value(c, i).
template <class F>
std::vector<float> Block(F value) {
    std::vector<float> block(1000);
    for (int c{0}; c < 4; ++c) {
        for (int i{0}; i < 250; ++i) {
            block[static_cast<std::size_t>(c * 250 + i)] = value(c, i);
        }
    }
    return block;
}

class PanelsFixture : public managertest::ManagerFixture {
protected:
    // The systems started and a band of `version` connected to state 4 with EEG started.
    void Connect(const std::string& version) {
        engine::GameObject::Create("DisplayEvents")->AddComponent<DisplayEvents>();
        StartConnected();
        ASSERT_TRUE(manager->ConnectKV(std::string{kBand} + "_TALVIK"));
        RunFrame();
        OnPluginThread([this, version] {
            plugin->connection->connectionSucceed(std::string{kBand}, 0);
            plugin->eeg->GetKelvaraVersion(version);
            plugin->eeg->EEG_GetMCUID(std::string{"MCU-1"});
        });
        AdvanceSeconds(1.2);
        ASSERT_EQ(manager->GetConnectionState(), 4);
        manager->SetReceiveEEG(true);
        RunFrame();
    }

    // The band reports another version text (a band of the other generation, for the panels).
    void SetVersion(const std::string& version) {
        OnPluginThread([this, version] { plugin->eeg->GetKelvaraVersion(version); });
        RunFrame();
    }
    void SendFiltered(const std::vector<float>& block) {
        OnPluginThread([&] { plugin->eeg->EEG_GetFilteredData(Floats(block)); });
        RunFrame();
    }
    // The values of a raw block (which triggers the band and mental-state panels) after the band powers
    // (20 values, channel * 5 + band) and the mental state have been reported.
    void SendRaw(const std::vector<float>& block) {
        OnPluginThread([&] { plugin->eeg->EEG_GetRawDataFloat(Floats(block)); });
        RunFrame();
    }
    void ReportBands(const std::vector<float>& powers) {
        OnPluginThread([&] { plugin->eeg->EEG_GetABDT(Floats(powers)); });
    }
    void ReportMentalState(float attention, float relaxation, float workload) {
        OnPluginThread([&] {
            plugin->eeg->EEG_GetAttention(attention);
            plugin->eeg->EEG_GetRelaxation(relaxation);
            plugin->eeg->EEG_GetMentalWorkload(workload);
        });
    }

    static engine::GameObject& Object(engine::GameObject& parent, const std::string& name) {
        return engine::GuiFactory::CreateObject(name, parent, {400.0F, 200.0F}).gameObject();
    }
    static MovingLineGraph& Curve(engine::GameObject& parent, const std::string& name, int points, bool list) {
        engine::GameObject& object{Object(parent, name)};
        auto* graph = object.AddComponent<MovingLineGraph>();
        graph->maxNumberOfElements = points;
        graph->useListInsteadQueue = list;
        graph->startingYPercentageValue = 0.5F;
        graph->lr = object.AddComponent<engine::LineRenderer>();
        return *graph;
    }
    static PartitionedMovingLineGraph& Trace(engine::GameObject& parent, const std::string& name) {
        engine::GameObject& object{Object(parent, name)};
        auto* trace = object.AddComponent<PartitionedMovingLineGraph>();
        for (std::size_t i{0}; i < kTraceParts.size(); ++i) {
            trace->movingLineGraphs.emplace_back(&Curve(object, "Part" + std::to_string(i), kTraceParts[i], true));
        }
        return *trace;
    }

    engine::GameObject& Root() {
        if (root_ == nullptr) {
            root_ = &engine::GuiFactory::CreateCanvas("Canvas").gameObject();
        }
        return *root_;
    }

    template <class Panel>
    void Live(Panel& panel) {
        panel.liveFeedIsOn = [this] { return liveFeed; };
    }

    RawEEGPanel2& BuildRaw() {
        const engine::BuildScope build;
        engine::GameObject& cell{Object(Root(), "EEGPanel")};
        auto* panel = cell.AddComponent<RawEEGPanel2>();
        panel->leftChannelGraph = &Trace(cell, "Left");
        panel->centerLeftChannelGraph = &Trace(cell, "CenterLeft");
        panel->centerRightChannelGraph = &Trace(cell, "CenterRight");
        panel->rightChannelGraph = &Trace(cell, "Right");
        for (std::size_t i{0}; i < 4; ++i) {
            panel->impedanceChannels[i] = &engine::GuiFactory::CreateText(cell, "Impedance" + std::to_string(i), "");
        }
        panel->impedanceToggle = &engine::GuiFactory::CreateToggle(cell, "impedanceToggle", "");
        panel->impedanceToggle->onValueChanged.AddPersistentListener([panel](bool on) { panel->ToggleImpedance(on); });
        panel->impedanceCheck = &Object(cell, "impedanceCheck");
        panel->heartRateParent = &Object(cell, "heartRateParent");
        panel->heartRateText = &engine::GuiFactory::CreateText(*panel->heartRateParent, "heartRateText", "");
        panel->oxygenLevelParent = &Object(cell, "oxygenLevelParent");
        panel->oxygenLevelText = &engine::GuiFactory::CreateText(*panel->oxygenLevelParent, "oxygenLevelText", "");
        engine::GameObject& readings{Object(cell, "impedanceReadings")};
        readings.SetActive(false);
        panel->impedanceObjects.emplace_back(&readings);
        panel->isFullSize = [this] { return fullSize; };
        panel->impedanceChannelInfo = [this](int channel) -> const std::string& {
            return impedanceTexts[static_cast<std::size_t>(channel)];
        };
        panel->switchImpedance = [this](bool on) { impedanceSwitches.push_back(on); };
        Live(*panel);
        return *panel;
    }

    RawEEGPanel& BuildLegacyRaw() {
        const engine::BuildScope build;
        engine::GameObject& cell{Object(Root(), "LegacyEEGPanel")};
        auto* panel = cell.AddComponent<RawEEGPanel>();
        panel->leftChannelGraph = &Trace(cell, "Left");
        panel->centerLeftChannelGraph = &Trace(cell, "CenterLeft");
        panel->centerRightChannelGraph = &Trace(cell, "CenterRight");
        panel->rightChannelGraph = &Trace(cell, "Right");
        Live(*panel);
        return *panel;
    }

    FrequencyBandPanel& BuildBands() {
        const engine::BuildScope build;
        engine::GameObject& cell{Object(Root(), "FrequencyBandPanel")};
        auto* panel = cell.AddComponent<FrequencyBandPanel>();
        static const char* const names[]{"Delta", "Theta", "Alpha", "Beta", "Gamma"};
        for (std::size_t position{0}; position < 4; ++position) {
            engine::GameObject& page{Object(cell, "Page" + std::to_string(position))};
            panel->tempChannels[position] = page.AddComponent<UIObject>();
            // Only the page of the channel shown at start is up, as the builder leaves them.
            page.SetActive(position == 0);
        }
        for (int band{0}; band < 5; ++band) {
            const auto b{static_cast<std::size_t>(band)};
            panel->frequencyFilters[b] = &engine::GuiFactory::CreateToggle(cell, std::string{names[b]} + "Toggle", "");
            panel->frequencyFilters[b]->SetIsOnWithoutNotify(true);
        }
        // The curves go on the pages by the first generation's order; where a curve sits does not change what
        // the panel writes into it.
        for (int channel{0}; channel < 4; ++channel) {
            engine::GameObject& page{panel->tempChannels[static_cast<std::size_t>(3 - channel)]->gameObject()};
            const auto c{static_cast<std::size_t>(channel)};
            FrequencyBandPanel::ChannelGraphs* plain[]{&panel->deltaGraph, &panel->thetaGraph, &panel->alphaGraph,
                                                       &panel->betaGraph, &panel->gammaGraph};
            FrequencyBandPanel::ChannelGraphs* smooth[]{&panel->smoothenedDeltaGraph, &panel->smoothenedThetaGraph,
                                                        &panel->smoothenedAlphaGraph, &panel->smoothenedBetaGraph,
                                                        &panel->smoothenedGammaGraph};
            for (std::size_t b{0}; b < 5; ++b) {
                (*plain[b])[c] = &Curve(page, names[b], 100, false);
                (*smooth[b])[c] = &Curve(page, std::string{"Smoothed"} + names[b], 100, false);
            }
        }
        panel->uiGroup_delta.emplace_back(&panel->frequencyFilters[0]->gameObject());
        Live(*panel);
        return *panel;
    }

    MentalStatePanel& BuildMental() {
        const engine::BuildScope build;
        engine::GameObject& cell{Object(Root(), "MentalStatePanel")};
        auto* panel = cell.AddComponent<MentalStatePanel>();
        panel->attentionGraph = &Curve(cell, "Attention", 100, false);
        panel->relaxationGraph = &Curve(cell, "Relaxation", 100, false);
        panel->mentalWorkloadGraph = &Curve(cell, "MentalWorkload", 100, false);
        panel->smoothenedAttentionGraph = &Curve(cell, "SmoothedAttention", 100, false);
        panel->smoothenedRelaxationGraph = &Curve(cell, "SmoothedRelaxation", 100, false);
        panel->smoothenedMentalWorkloadGraph = &Curve(cell, "SmoothedMentalWorkload", 100, false);
        panel->graphs.emplace_back(&Object(cell, "Curves"));
        panel->graphStatus.emplace_back(&Object(cell, "Status"));
        return *panel;
    }

    static float Newest(const MovingLineGraph* graph) {
        return graph == nullptr || graph->values().empty() ? -1.0F : graph->values().back();
    }
    // The y of the right-most point the line renderer draws.
    static float DrawnNewest(const MovingLineGraph* graph) {
        const engine::LineRenderer* line{graph->lr.get()};
        return line->GetPosition(line->positionCount() - 1).y;
    }

    bool liveFeed{true};
    // What the impedance measurement shows per channel, and every switch the panel asked of it.
    std::array<std::string, 4> impedanceTexts{"-", "-", "-", "-"};
    std::vector<bool> impedanceSwitches;
    bool fullSize{false};

private:
    engine::GameObject* root_{nullptr};
};

}  // namespace paneltest
