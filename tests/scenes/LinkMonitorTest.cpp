/*
 * Tests the link monitor at two levels. The rules tests call its static functions for channel
 * positions and headband tags without an app. The fixture tests go from the start screen to the
 * monitor, find a headband by address in its list and tap the matching button, then compare the
 * screen and the traces with what HBX_Manager holds. Simulator commands take a band out of range
 * or drop its link.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "manager/HBX_Manager.h"
#include "recording/MathHelper.h"
#include "scenes/LinkMonitor.h"
#include "tests/scenes/ShellHostFixture.h"

namespace {

using nlohmann::json;
using shelltest::ShellHostTest;

constexpr const char* kFirstGeneration{"C4:64:E3:4B:01:01_TALVIK"};
constexpr const char* kSecondGeneration{"C4:64:E3:5A:10:02_TALVIK"};

// On the first generation the position is 3 - channel, so channel 0 lands at 3. On the second it
// is channel + 1, wrapping round to 0 for channel 3.
TEST(LinkMonitorRulesTest, ChannelsGoToTheDashboardsScreenPositions) {
    // Manager channel -> screen position (0 Left .. 3 Right) for each generation.
    static const struct {
        int channel;
        int firstGeneration;
        int secondGeneration;
    } cases[]{{0, 3, 1}, {1, 2, 2}, {2, 1, 3}, {3, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(LinkMonitor::ScreenPosition(c.channel, false), c.firstGeneration);
        EXPECT_EQ(LinkMonitor::ScreenPosition(c.channel, true), c.secondGeneration);
    }
}

// The tag is what stands between the first underscore and the next: TALVIK in "AA:BB_TALVIK_X" but
// X in "AA:BB_X_TALVIK". A name without an underscore has no tag, even if it is the word itself.
TEST(LinkMonitorRulesTest, OnlyTalvikTagsAreHeadbands) {
    EXPECT_TRUE(LinkMonitor::IsHeadband(kFirstGeneration));
    EXPECT_TRUE(LinkMonitor::IsHeadband("AA:BB_TALVIK_X"));
    EXPECT_FALSE(LinkMonitor::IsHeadband("E8:F1:3C:77:05:AB_MAGENE"));
    EXPECT_FALSE(LinkMonitor::IsHeadband("AA:BB_X_TALVIK")) << "the tag ends at the next underscore";
    EXPECT_FALSE(LinkMonitor::IsHeadband("TALVIK"));
}

class LinkMonitorTest : public ShellHostTest {
protected:
    // From the start screen to the monitor, with the scan list filled.
    LinkMonitor& OpenMonitor() {
        // The two waits leave time for the start screen to come up before the tap, and for the
        // monitor to fill its list after it. The returned reference belongs to the app opened
        // here, so a test that opens it again has to take a new one.
        Open();
        Advance(2.5);
        Send(json{{"cmd", "tap"}, {"path", "Canvas/StartButton"}});
        Advance(2.0);
        LinkMonitor* monitor{engine::FindObjectOfType<LinkMonitor>()};
        EXPECT_NE(monitor, nullptr);
        return *monitor;
    }
    // The tests don't rely on the order of the list. A missing address gives -1, which has to be
    // ruled out before the index is used for a button name.
    int IndexOf(const LinkMonitor& monitor, const std::string& address) {
        for (std::size_t i = 0; i < monitor.listed().size(); ++i) {
            if (monitor.listed()[i].address == address) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

TEST_F(LinkMonitorTest, ListsTheScannedHeadbandsSteadilyAndLeavesOtherSensorsOut) {
    LinkMonitor& monitor{OpenMonitor()};
    ASSERT_EQ(monitor.listed().size(), 2U);
    EXPECT_GE(IndexOf(monitor, kFirstGeneration), 0);
    EXPECT_GE(IndexOf(monitor, kSecondGeneration), 0);
    EXPECT_FALSE(State("Canvas/Devices/Searching")["active"].get<bool>());
    // Across several of the manager's 6-second list refreshes every poll still shows both.
    for (int i = 0; i < 14; ++i) {
        Advance(1.0);
        // ASSERT ends the test at the first second in which a headband is missing, and the message
        // says which second that was.
        ASSERT_EQ(monitor.listed().size(), 2U) << "after " << i + 1 << " s";
    }
    const int index{IndexOf(monitor, kSecondGeneration)};
    const std::string button{"Canvas/Devices/List/Headband" + std::to_string(index + 1)};
    EXPECT_EQ(State(button + "/Label")["text"], "Kelvara2");
    EXPECT_EQ(State(button + "/Address")["text"], kSecondGeneration);

    // A headband that leaves the range leaves the list once the manager's refresh has forgotten it (up to 6 s)
    // and the monitor has not heard it for a refresh and two polls more (8 s).
    const json leave = Send(json{{"cmd", "sim.range"}, {"address", kFirstGeneration}, {"in", false}});
    ASSERT_TRUE(leave["ok"].get<bool>()) << leave.dump();
    // After 5 s the band has not been unheard for the full 8 s, so it must still be listed. The
    // next 10 s bring the total to 15, past the 6 + 8 = 14 s it can take at the latest.
    Advance(5.0);
    EXPECT_EQ(monitor.listed().size(), 2U);
    Advance(10.0);
    ASSERT_EQ(monitor.listed().size(), 1U);
    EXPECT_EQ(monitor.listed()[0].address, kSecondGeneration);
}

TEST_F(LinkMonitorTest, ATapConnectsAndTheTracesFollowTheFilteredEEGOfEachGeneration) {
    static const struct {
        const char* address;
        bool secondGeneration;
    } cases[]{{kFirstGeneration, false}, {kSecondGeneration, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Opened anew for each generation, so the second case begins unconnected and with fresh
        // traces.
        LinkMonitor& monitor{OpenMonitor()};
        EXPECT_EQ(State("Canvas/Status/State")["text"], "Not connected");
        const int index{IndexOf(monitor, c.address)};
        ASSERT_GE(index, 0);
        ASSERT_TRUE(
            Send(json{{"cmd", "tap"}, {"path", "Canvas/Devices/List/Headband" + std::to_string(index + 1)}})["ok"]
                .get<bool>());
        Advance(6.0);
        HBX_Manager* manager{HBX_Manager::instance()};
        ASSERT_EQ(manager->GetConnectionState(), 4);
        EXPECT_TRUE(manager->GetReceiveEEGState()) << "the monitor switches the stream on";
        EXPECT_EQ(State("Canvas/Status/State")["text"], "Connected");
        EXPECT_EQ(State("Canvas/Status/Address")["text"], c.address);
        EXPECT_EQ(State("Canvas/Status/Battery")["text"], "Battery: " + manager->GetConnectedKVBattery() + "%");
        ASSERT_GT(monitor.blocksDrawn(), 0);

        // The newest value of every trace is the newest sample of its manager channel, in the trace's range.
        const std::vector<float>& block{manager->GetFilteredEEG()};
        // Samples are picked by manager channel but traces by screen position: channel 0 is read
        // from traces[3] for the first generation and from traces[1] for the second.
        for (int channel = 0; channel < LinkMonitor::Channels; ++channel) {
            SCOPED_TRACE(channel);
            const int position{LinkMonitor::ScreenPosition(channel, c.secondGeneration)};
            const PartitionedMovingLineGraph* trace{monitor.traces[static_cast<std::size_t>(position)].get()};
            ASSERT_NE(trace, nullptr);
            // Part 0 is the newest part of the trace, and its last value the newest of all.
            const std::span<const float> newest{trace->movingLineGraphs[0]->values()};
            ASSERT_EQ(newest.size(), 101U);
            // The block holds 250 samples for each channel, one channel after the other, so the
            // last sample of channel 2 is at 2 * 250 + 249 = 749.
            const float sample{block[static_cast<std::size_t>(channel * 250 + 249)]};
            // The trace keeps scaled values, not raw samples, so the sample goes through the same
            // range before the two are compared.
            EXPECT_FLOAT_EQ(newest.back(),
                            MathHelper::GetPercentageOfValueInRange(sample, -monitor.traceRange, monitor.traceRange));
        }

        // The traces move: a second later every trace holds other values.
        const std::vector<float> before{monitor.traces[0]->movingLineGraphs[0]->values().begin(),
                                        monitor.traces[0]->movingLineGraphs[0]->values().end()};
        // The values taken before are copied into a vector because values() gives only a view,
        // whose contents can change as the app advances.
        Advance(1.0);
        const std::span<const float> after{monitor.traces[0]->movingLineGraphs[0]->values()};
        EXPECT_NE(before, std::vector<float>(after.begin(), after.end()));
    }
}

// Connects first and asserts it, so that "Not connected" after the drop is a change and not the
// state the monitor opened with.
TEST_F(LinkMonitorTest, ALostHeadbandShowsNotConnectedAgain) {
    LinkMonitor& monitor{OpenMonitor()};
    const int index{IndexOf(monitor, kFirstGeneration)};
    Send(json{{"cmd", "tap"}, {"path", "Canvas/Devices/List/Headband" + std::to_string(index + 1)}});
    Advance(4.0);
    ASSERT_EQ(State("Canvas/Status/State")["text"], "Connected");
    Send(json{{"cmd", "sim.drop"}, {"address", kFirstGeneration}});
    Advance(1.0);
    EXPECT_EQ(State("Canvas/Status/State")["text"], "Not connected");
    // The battery text and icon belong to the connected band, so both have to go with the link and
    // not keep the last reading.
    EXPECT_EQ(State("Canvas/Status/Battery")["text"], "");
    EXPECT_FALSE(State("Canvas/Status/BatteryIcon")["active"].get<bool>());
}

}  // namespace
