// The link-quality readout of the driver's headband answer over the virtual headband, with the app as a separate
// process on the virtual clock: a tenth of the blocks left out and 200 ms of delay show within a second (the delay)
// and within the rate's ten seconds (the lost tenth), and the readout is back to normal within a minute of the
// band's.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/DashboardApp.h"
#include "tests/support/EngineTest.h"

namespace e2e {
namespace {

using nlohmann::json;

json Link(DevicesApp& app) { return app.Headband()["linkQuality"]; }

bool Ok(DevicesApp& app, const json& command) { return app.Call(command).value("ok", false); }

TEST(LinkQualityJourneyTest, LostAndLateBlocksShowInTheReadoutAndFadeWithinAMinute) {
    const testsupport::TempDir temp;
    DevicesApp app{temp.path() / "data", DevicesApp::Options::On("tablet")};
    ASSERT_TRUE(app.started());
    ASSERT_NO_FATAL_FAILURE(OpenDashboard(app, kFirstGeneration));
    app.Advance(65.0);
    json link = Link(app);
    ASSERT_TRUE(link.value("receiving", false)) << link.dump();
    EXPECT_NEAR(link.value("receivedPercent", 0.0), 100.0, 1e-6) << link.dump();
    EXPECT_EQ(link.value("missingLastMinute", -1), 0);
    EXPECT_LT(link.value("delayP99Ms", 1e9), 50.0) << "a block is drawn in the frame after its callback";

    static const struct {
        const char* name;
        json command;
    } refused[]{
        {"a fraction above one", json{{"cmd", "sim.drop"}, {"address", kFirstGeneration}, {"fraction", 1.5}}},
        {"a fraction that is no number", json{{"cmd", "sim.drop"}, {"address", kFirstGeneration}, {"fraction", "x"}}},
        {"a delay without ms", json{{"cmd", "sim.delay"}, {"address", kFirstGeneration}}},
        {"a delay past five seconds", json{{"cmd", "sim.delay"}, {"address", kFirstGeneration}, {"ms", 6000}}},
        {"a band not in the scenario", json{{"cmd", "sim.delay"}, {"address", "AA:AA:AA:AA:AA:AA"}, {"ms", 10}}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Ok(app, c.command));
    }
    EXPECT_FALSE(app.Headband().value("connected", "").empty()) << "a refused sim.drop leaves the band connected";

    ASSERT_TRUE(Ok(app, json{{"cmd", "sim.drop"}, {"address", kFirstGeneration}, {"fraction", 0.1}}));
    ASSERT_TRUE(Ok(app, json{{"cmd", "sim.delay"}, {"address", kFirstGeneration}, {"ms", 200}}));
    // Within a second of the change a late block has been drawn.
    app.Advance(1.25);
    link = Link(app);
    EXPECT_NEAR(link.value("delayP99Ms", 0.0), 200.0, 30.0) << link.dump();
    app.Advance(10.0);
    link = Link(app);
    EXPECT_NEAR(link.value("receivedPercent", 0.0), 90.0, 0.5) << link.dump();
    EXPECT_EQ(link.value("missingLastMinute", -1), 1) << link.dump();
    app.Advance(30.0);
    link = Link(app);
    EXPECT_NEAR(link.value("delayMedianMs", 0.0), 200.0, 30.0) << link.dump();
    EXPECT_EQ(link.value("missingLastMinute", -1), 4) << link.dump();

    ASSERT_TRUE(Ok(app, json{{"cmd", "sim.drop"}, {"address", kFirstGeneration}, {"fraction", 0}}));
    ASSERT_TRUE(Ok(app, json{{"cmd", "sim.delay"}, {"address", kFirstGeneration}, {"ms", 0}}));
    app.Advance(60.5);
    link = Link(app);
    EXPECT_NEAR(link.value("receivedPercent", 0.0), 100.0, 1e-6) << link.dump();
    EXPECT_EQ(link.value("missingLastMinute", -1), 0) << link.dump();
    EXPECT_EQ(link.value("missingTotal", -1), 4) << link.dump();
    EXPECT_LT(link.value("delayP99Ms", 1e9), 50.0) << link.dump();
    EXPECT_FALSE(app.Headband().value("replay", true));
}

}  // namespace
}  // namespace e2e
