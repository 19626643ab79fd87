/*
 * Builds the dashboard part of the driver's JSON state and makes the dashboard's component types
 * findable. Install hands DescribeDashboard to the standard commands; given an object, it probes
 * for five component types one by one and adds the fields of each that is there, so an object with
 * two of them gets both sets. A broken reference becomes an empty string, whereas fields that need
 * the headband manager are left out while there is none.
 */
#include "display/DashboardPanelAutomation.h"

#include <nlohmann/json.hpp>

#include "display/DashboardPanel.h"
#include "display/LinkMonitor.h"
#include "display/NavigatedPanel.h"
#include "display/OtherInfoPanelScript.h"
#include "display/ScaleWindow.h"
#include "display/StatisticsPanel.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/ComponentFind.h"
#include "engine/automation/StandardCommands.h"
#include "manager/HBX_Manager.h"
#include "recording/MathHelper.h"

namespace {

void DescribeDashboard(engine::GameObject& object, nlohmann::json& state) {
    if (const auto* dashboard = object.GetComponent<DashboardPanel>()) {
        state[DashboardPanel::kStateLiveFeed] = dashboard->LiveFeedIsOn();
        const engine::Text* elapsed{dashboard->elapsedTimeUI.get()};
        state["elapsed"] = elapsed != nullptr ? elapsed->text() : std::string{};
        const int page{dashboard->ShownPage()};
        state["page"] = page;
        // ShownPage answers -1 when no page has the focus, and that must not index the vector; the
        // name is then empty, as it is when the page object is gone.
        const NavigatedPanel* shown{page >= 0 ? dashboard->navigatedPanels[static_cast<std::size_t>(page)].get()
                                              : nullptr};
        state["pageName"] = shown != nullptr ? shown->gameObject().name() : std::string{};
        state["zoomedPanel"] = dashboard->ZoomedPanel();
        // The manager's newest filtered sample of each trace in screen order, as the raw EEG panel maps it to
        // the trace's height, to hold the traces against.
        if (const HBX_Manager* manager = HBX_Manager::instance()) {
            const std::vector<float>& block{manager->GetFilteredEEG()};
            // A '2' anywhere in the version text selects the second generation's range; an empty
            // text has none and counts as first generation.
            const bool secondGeneration{manager->GetConnectedKVVersion().find('2') != std::string::npos};
            const float range{secondGeneration ? RawEEGPanel2::CEILING_EEG_VALUE_KV2 : RawEEGPanel2::CEILING_EEG_VALUE};
            // A channel whose newest sample lies beyond the end of the block keeps its null, so a
            // reader can tell no data from a reading.
            nlohmann::json newest = nlohmann::json::array({nullptr, nullptr, nullptr, nullptr});
            for (int channel = 0; channel < HBX_Manager::kChannels; ++channel) {
                // The block holds the channels one after another, so the newest sample of channel
                // 1 is at index 2 * CHANNEL_DATASIZE - 1.
                const auto last{static_cast<std::size_t>(channel * RawEEGPanel2::CHANNEL_DATASIZE +
                                                         RawEEGPanel2::CHANNEL_DATASIZE - 1)};
                if (last < block.size()) {
                    newest[static_cast<std::size_t>(LinkMonitor::ScreenPosition(channel, secondGeneration))] =
                        MathHelper::GetPercentageOfValueInRange(block[last], -range, range);
                }
            }
            state["eegNewest"] = std::move(newest);
        }
    }
    if (const auto* window = object.GetComponent<ScaleWindow>()) {
        state["fullSize"] = window->isFullSize();
        state["transitioning"] = window->IsTransitioning();
    }
    if (const auto* page = object.GetComponent<NavigatedPanel>()) {
        state["focused"] = page->IsFocused();
    }
    if (const auto* statistics = object.GetComponent<StatisticsPanel>()) {
        state["timeStart"] = statistics->TimeStart().ToString(StatisticsPanel::kTimePattern);
        state["timeChecked"] = statistics->TimeChecked().ToString(StatisticsPanel::kTimePattern);
    }
    if (const auto* info = object.GetComponent<OtherInfoPanelScript>()) {
        state["isKV2"] = info->isKV2;
        nlohmann::json contacts = nlohmann::json::array();
        for (const auto& mark : info->tmpChannelPositions) {
            const engine::Image* image{mark.get()};
            // A missing mark still adds an entry, which keeps the later contacts at their
            // positions.
            contacts.push_back(image != nullptr ? OtherInfoPanelScript::MarkName(*image) : "");
        }
        state["contacts"] = std::move(contacts);
        const engine::Image* ppg{info->ppgStatus.get()};
        state["pulse"] = ppg != nullptr ? OtherInfoPanelScript::MarkName(*ppg) : "";
        if (const HBX_Manager* manager = HBX_Manager::instance()) {
            state["mainsThreshold"] = manager->Get5060Threshold();
            state["gammaThreshold"] = manager->GetGammaThreshold();
        }
    }
}

}  // namespace

void DashboardPanelAutomation::Install() {
    // The static initialiser runs on the first call alone; a repeat would add DescribeDashboard a
    // second time.
    static const bool described{[] {
        engine::StandardCommands::AddStateExtension(&DescribeDashboard);
        engine::ComponentFind::RegisterType<DashboardPanel>("DashboardPanel");
        engine::ComponentFind::RegisterType<ScaleWindow>("ScaleWindow");
        engine::ComponentFind::RegisterType<NavigatedPanel>("NavigatedPanel");
        engine::ComponentFind::RegisterType<StatisticsPanel>("StatisticsPanel");
        engine::ComponentFind::RegisterType<OtherInfoPanelScript>("OtherInfoPanelScript");
        return true;
    }()};
    (void)described;
    // Outside the static, so that each call reaches the driver current at that moment; without a
    // driver this step is skipped.
    if (engine::AutomationDriver* driver = engine::AutomationDriver::Current()) {
        engine::ComponentFind::Register(*driver);
    }
}
