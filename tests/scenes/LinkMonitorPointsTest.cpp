/*
 * Checks the command that sets how many points the link monitor's traces hold. One test connects a
 * headband, asks for 40000 points and checks how they are shared among a trace's parts and that
 * blocks still arrive; the other sends counts that must be refused and checks that the split stays
 * as it was. Both start directly in the monitor's scene and combine command answers with a look at
 * the trace objects themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "display/LinkMonitor.h"
#include "engine/core/GameObject.h"
#include "engine/gui/LayoutElement.h"
#include "engine/gui/LineRenderer.h"
#include "scenes/LinkMonitorScene.h"
#include "tests/scenes/ShellHostFixture.h"

namespace {

using nlohmann::json;
using shelltest::ShellHostTest;

constexpr const char* kFirstGeneration{"C4:64:E3:4B:01:01_TALVIK"};

class LinkMonitorPointsTest : public ShellHostTest {
protected:
    // The points of each part of a trace, newest part first, and whether each part's share of the width follows.
    static std::vector<int> PartPoints(const PartitionedMovingLineGraph& trace) {
        std::vector<int> points;
        for (const auto& partRef : trace.movingLineGraphs) {
            const MovingLineGraph* part{partRef.get()};
            const auto* line = part->GetComponent<engine::LineRenderer>();
            const auto* element = part->GetComponent<engine::LayoutElement>();
            // The line must hold as many positions as the part has elements.
            EXPECT_EQ(line->positionCount(), part->maxNumberOfElements);
            // N points span N - 1 steps, so a part of 101 points takes a width share of 100 and
            // one of 50 takes 49.
            EXPECT_EQ(element->flexibleWidth, static_cast<float>(part->maxNumberOfElements - 1));
            points.push_back(part->maxNumberOfElements);
        }
        return points;
    }
};

TEST_F(LinkMonitorPointsTest, TheTracesTakeTheGivenPointsSplitAsTheirPartsAndKeepStreaming) {
    Open(platform::DeviceProfile::Tablet(), platform::PermissionMode::Grant, "en_US.UTF-8",
         LinkMonitorScene::DirectName);
    Advance(3.0);
    ASSERT_EQ(Send(json{{"cmd", "connect"}, {"address", kFirstGeneration}})["ok"], true);
    Advance(5.0);
    const json answer = Send(json{{"cmd", "monitor.points"}, {"points", 40000}});
    ASSERT_EQ(answer["ok"], true) << answer.dump();
    const LinkMonitor* monitor{engine::FindObjectOfType<LinkMonitor>()};
    ASSERT_NE(monitor, nullptr);
    for (const auto& trace : monitor->traces) {
        // The parts keep the proportion of the starting 101, 101 and 50 out of 252: 40000 * 101 /
        // 252 is about 16031.7, so 16032 twice, and the remaining 7936 complete the 40000.
        EXPECT_EQ(PartPoints(*trace), (std::vector<int>{16032, 16032, 7936}));
    }
    // Counted after the new points are set, so a higher count later shows blocks arriving at the
    // resized traces.
    const int blocksBefore{Send(json{{"cmd", LinkMonitor::AutomationCommand}})["blocks"].get<int>()};
    Advance(3.0);
    const json traces = Send(json{{"cmd", LinkMonitor::AutomationCommand}});
    EXPECT_GT(traces["blocks"].get<int>(), blocksBefore) << traces.dump();
    for (const auto& newest : traces["newest"]) {
        EXPECT_TRUE(newest.is_number()) << "every trace shows the stream: " << traces.dump();
    }
}

TEST_F(LinkMonitorPointsTest, APointCountItCannotDrawIsRefusedAndTheTracesStayAsTheyAre) {
    Open(platform::DeviceProfile::Tablet(), platform::PermissionMode::Grant, "en_US.UTF-8",
         LinkMonitorScene::DirectName);
    static const struct {
        const char* name;
        json command;
    } cases[]{
        {"missing", json{{"cmd", "monitor.points"}}},
        {"too few", json{{"cmd", "monitor.points"}, {"points", 2}}},
        {"too many", json{{"cmd", "monitor.points"}, {"points", 1'000'001}}},
        {"not whole", json{{"cmd", "monitor.points"}, {"points", 300.5}}},
        {"text", json{{"cmd", "monitor.points"}, {"points", "300"}}},
    };
    // No headband is connected here; the command is judged on its points value alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const json answer = Send(c.command);
        EXPECT_EQ(answer["ok"], false) << answer.dump();
    }
    const LinkMonitor* monitor{engine::FindObjectOfType<LinkMonitor>()};
    ASSERT_NE(monitor, nullptr);
    // Read once after all five refusals, so a change made by one of them would still show. These
    // 252 points are the split the scene starts with.
    EXPECT_EQ(PartPoints(*monitor->traces[0]), (std::vector<int>{101, 101, 50}));
}

}  // namespace
