/*
 * Runs a simulated headband of each generation against three display panels and recomputes what
 * they should show from the manager's own values. Stream builds the systems, wires the panels,
 * connects and turns reception on; the test body then waits for a fresh block and compares. The
 * order matters: the headband is dropped before the engine restarts, and the link is reset before
 * the next band streams. The panel and manager members are plain pointers into the running engine,
 * so each case has to fill them again through Stream.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/FrequencyBandPanel.h"
#include "display/MentalStatePanel.h"
#include "display/RawEEGPanel2.h"
#include "engine/core/Application.h"
#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/LineRenderer.h"
#include "manager/HBX_BLE.h"
#include "manager/HBX_EEG.h"
#include "manager/HBX_Manager.h"
#include "platform/android/DesktopPermissions.h"
#include "platform/android/JavaBridge.h"
#include "platform/common/PlatformServices.h"
#include "sim/DesktopHeadband.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LinkReset.h"
#include "tests/support/SourceTree.h"

namespace {

// The panels over the headband systems and the virtual headband as the desktop host installs it, on the virtual
// clock: what a streaming band of either generation leaves in them, against the manager's own buffers.
class PanelsWithVirtualBandTest : public testsupport::EngineTest {
protected:
    // Link state outlives a single test, so it is reset here as well as in the destructor. With no
    // current Java bridge the test cannot pick up one set elsewhere in the same process.
    PanelsWithVirtualBandTest() {
        testsupport::ResetLink();
        platform::JavaBridge::SetCurrent(nullptr);
        engine::Application::SetAssetsPath(testsupport::AssetsDir().string());
    }
    ~PanelsWithVirtualBandTest() override { testsupport::ResetLink(); }
    void TearDown() override {
        // The headband was installed on this engine, so it has to go before the base class tears
        // the engine down.
        headband_.reset();
        EngineTest::TearDown();
    }

    // `points` caps how many values the curve keeps, and `list` picks its list storage over its
    // queue. The renderer is added to the same object, and the graph reaches it through `lr`.
    static MovingLineGraph& Curve(engine::GameObject& parent, int points, bool list) {
        engine::GameObject& object{engine::GuiFactory::CreateObject("Curve", parent, {400.0F, 100.0F}).gameObject()};
        auto* graph = object.AddComponent<MovingLineGraph>();
        graph->maxNumberOfElements = points;
        graph->useListInsteadQueue = list;
        graph->lr = object.AddComponent<engine::LineRenderer>();
        return *graph;
    }
    static PartitionedMovingLineGraph& Trace(engine::GameObject& parent) {
        engine::GameObject& object{engine::GuiFactory::CreateObject("Trace", parent, {1200.0F, 100.0F}).gameObject()};
        auto* trace = object.AddComponent<PartitionedMovingLineGraph>();
        // One trace is a chain of five graphs whose capacities add up to 504 points.
        for (const int points : {101, 101, 50, 126, 126}) {
            trace->movingLineGraphs.emplace_back(&Curve(object, points, true));
        }
        return *trace;
    }

    // Connects the band at `address` with EEG streaming and the panels built; runs a few seconds of it.
    void Stream(const std::string& address) {
        platform::PlatformServices platformServices;
        platformServices.permissions = std::make_shared<platform::DesktopPermissions>(platform::PermissionMode::Grant);
        services_.emplace(std::move(platformServices));
        headband_ = sim::DesktopHeadband::Install(engine());
        engine::GameObject* systems{engine::GameObject::Create("Systems")};
        engine::Object::DontDestroyOnLoad(systems);
        engine::GameObject::Create("HBX_BLE", systems)->AddComponent<HBX_BLE>();
        engine::GameObject::Create("HBX_EEG", systems)->AddComponent<HBX_EEG>();
        engine::GameObject::Create("HBX_Manager", systems)->AddComponent<HBX_Manager>();
        {
            // The enclosing braces end this scope before the clock first advances, so the panel
            // fields below are assigned before any frame can read them.
            const engine::BuildScope build;
            engine::GameObject& root{engine::GuiFactory::CreateCanvas("Canvas").gameObject()};
            raw_ = root.AddComponent<RawEEGPanel2>();
            raw_->leftChannelGraph = &Trace(root);
            raw_->centerLeftChannelGraph = &Trace(root);
            raw_->centerRightChannelGraph = &Trace(root);
            raw_->rightChannelGraph = &Trace(root);
            raw_->heartRateParent = &engine::GuiFactory::CreateObject("heartRateParent", root).gameObject();
            raw_->heartRateText = &engine::GuiFactory::CreateText(*raw_->heartRateParent, "heartRateText", "");
            raw_->liveFeedIsOn = [] { return true; };
            bands_ = root.AddComponent<FrequencyBandPanel>();
            for (int channel{0}; channel < 4; ++channel) {
                const auto c{static_cast<std::size_t>(channel)};
                bands_->alphaGraph[c] = &Curve(root, 100, false);
            }
            bands_->liveFeedIsOn = [] { return true; };
            mental_ = root.AddComponent<MentalStatePanel>();
            mental_->attentionGraph = &Curve(root, 100, false);
        }
        AdvanceSeconds(3.0);
        // Read again on each call, because the test restarts the engine between cases and this
        // function creates a new manager.
        manager_ = HBX_Manager::instance();
        // A failing ASSERT returns from the function it stands in, which must therefore return
        // void; it leaves Stream early but does not by itself end the calling test.
        ASSERT_TRUE(manager_->ConnectKV(address));
        AdvanceSeconds(6.0);
        ASSERT_EQ(manager_->GetConnectionState(), 4);
        manager_->SetReceiveEEG(true);
        AdvanceSeconds(4.0);
    }

    std::optional<platform::ScopedPlatformServices> services_;
    std::unique_ptr<sim::DesktopHeadband> headband_;
    HBX_Manager* manager_{nullptr};
    RawEEGPanel2* raw_{nullptr};
    FrequencyBandPanel* bands_{nullptr};
    MentalStatePanel* mental_{nullptr};
};

TEST_F(PanelsWithVirtualBandTest, EachGenerationsTracesCurvesAndReadoutsFollowTheManager) {
    static const struct {
        const char* address;
        bool secondGeneration;
        float range;
        // The manager's channel block drawn by the Left, Center-Left, Center-Right and Right traces.
        std::array<int, 4> blockOfTrace;
    } cases[]{{"C4:64:E3:4B:01:01_TALVIK", false, 80.0F, {3, 2, 1, 0}},
              {"C4:64:E3:5A:10:02_TALVIK", true, 180.0F, {3, 0, 1, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // On the first pass there is no headband yet and the reset does nothing. On the second it
        // detaches the old band while its engine still exists.
        headband_.reset();
        RestartEngine();
        testsupport::ResetLink();
        Stream(c.address);
        ASSERT_GT(raw_->blocksDrawn(), 1);
        EXPECT_EQ(raw_->isKV2, c.secondGeneration);

        // Just after a block the newest sample of each trace is its channel's newest filtered sample.
        const int drawn{raw_->blocksDrawn()};
        // Frames run one at a time so that the loop stops on the very frame that drew a block.
        // Running on would let the manager's buffer and the trace drift apart before they are
        // compared.
        while (raw_->blocksDrawn() == drawn) {
            RunFrame();
        }
        const std::vector<float>& block{manager_->GetFilteredEEG()};
        const auto newest{raw_->NewestValues()};
        for (std::size_t t{0}; t < 4; ++t) {
            SCOPED_TRACE(t);
            // The buffer holds 250 samples per channel, one channel after another, so offset 249
            // is a channel's newest. The Left trace reads block 3 and takes index 3 * 250 + 249 =
            // 999.
            const float sample{block[static_cast<std::size_t>(c.blockOfTrace[t] * 250 + 249)]};
            ASSERT_TRUE(newest[t].has_value());
            // Samples are clamped to the range and mapped to 0..1. With a range of 80, a sample of
            // 40 gives (40 + 80) / 160 = 0.75, and 100 is clamped to 80 and gives 1.
            EXPECT_FLOAT_EQ(*newest[t], (std::clamp(sample, -c.range, c.range) + c.range) / (2.0F * c.range));
        }

        // Heart rate for the second generation only; band and mental-state curves from the manager's values.
        EXPECT_EQ(raw_->heartRateParent->activeSelf(), c.secondGeneration);
        if (c.secondGeneration) {
            EXPECT_EQ(raw_->heartRateText->text(), std::to_string(manager_->GetHeartRate()));
        }
        RunFrames(4);
        // Band values are drawn against a ceiling of 0.25: a value of 0.1 plots as 0.4, and 0.3 is
        // clamped and plots as 1. Attention, checked next, is plotted unscaled.
        EXPECT_FLOAT_EQ(bands_->alphaGraph[3]->values().back(),
                        std::clamp(manager_->GetFrequencyBand(3, 2), 0.0F, 0.25F) / 0.25F);
        EXPECT_FLOAT_EQ(mental_->attentionGraph->values().back(), manager_->GetAttention());
        EXPECT_GT(bands_->GetOverallAverageAlpha(), 0.0F);
    }
}

}  // namespace
