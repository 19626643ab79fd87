/*
 * Connects a virtual headband and checks the content of what it reports: command acknowledgements,
 * status values, streamed EEG blocks and the effects of poor contact. Tests take the recorded
 * callbacks by name and usually look at the last one, when the simulated signal has settled. Block
 * data is laid out channel after channel, four channels of 250 samples to the second, and the
 * index arithmetic here depends on that order. Status reports begin with the connection, while EEG
 * blocks need startStopEEG as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "sim/signal/BandPowers.h"
#include "sim/signal/WelchSpectrum.h"
#include "tests/sim/VirtualHeadbandFixture.h"

namespace sim {
namespace {

using test::kFirstGeneration;
using test::kSecondGeneration;

// Splits at every comma and keeps empty fields, so positions stay fixed: "a,,b" gives three fields
// with an empty one in the middle, and a line without a comma gives one.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start{0};
    while (true) {
        const std::size_t comma{line.find(',', start)};
        // Without a further comma this subtracts from npos, and substr cuts the still huge length
        // down to the rest of the line.
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

class VirtualHeadbandDataTest : public test::VirtualHeadbandFixture {};

TEST_F(VirtualHeadbandDataTest, CommandsAreAcknowledgedAndSwitchWhatTheBandReports) {
    Start();
    Connect(kSecondGeneration, 1.5);
    Advance(1.0);
    EXPECT_GE(recorder->Count("EEG_ChannelStatus"), 1U) << "DC mode reports contact";
    EXPECT_EQ(recorder->Count("EEG_GetImpedance"), 0U);

    // The order matters, as each command starts from the mode the previous one left: the
    // calibration must be running before it is stopped, and the last command returns to the DC
    // mode the band began in.
    static const char* const commands[]{"COMMAND_AC_LEADOFF", "COMMAND_CAL_START", "COMMAND_CAL_STOP",
                                        "COMMAND_DC_LEADOFF"};
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        recorder->Clear();
        plugin->grabInputCommand(std::string{command});
        // Two seconds leave room for the acknowledgement and at least one report in the new mode.
        Advance(2.0);
        const std::vector<test::Call> acks{recorder->Named("commandACK")};
        ASSERT_EQ(acks.size(), 1U);
        EXPECT_EQ(acks[0].text, std::string{command} + "_ACK");
        const std::string_view c{command};
        if (c == "COMMAND_AC_LEADOFF") {
            // Impedances in ohms, as the scenario sets them (within 2 %).
            const std::vector<test::Call> impedance{recorder->Named("EEG_GetImpedance")};
            ASSERT_FALSE(impedance.empty());
            const std::vector<float> expected{6000.0F, 5000.0F, 5500.0F, 7000.0F};
            ASSERT_EQ(impedance.back().floats.size(), 4U);
            for (std::size_t i{0}; i < 4; ++i) {
                // The extra 0.1 % above the stated 2 % leaves room for float rounding: for 6000
                // ohms the limit is 126 instead of 120.
                EXPECT_NEAR(impedance.back().floats[i], expected[i], expected[i] * 0.021F);
            }
            EXPECT_EQ(recorder->Count("EEG_ChannelStatus"), 0U);
        }
        if (c == "COMMAND_CAL_START") {
            const std::vector<test::Call> gains{recorder->Named("EEG_GetCalibrationParameters")};
            ASSERT_FALSE(gains.empty());
            EXPECT_EQ(gains.back().floats.size(), 3U);
        }
        if (c == "COMMAND_CAL_STOP") {
            // The last report may have come between the command and its acknowledgement.
            EXPECT_LE(recorder->Count("EEG_GetCalibrationParameters"), 1U);
        }
        if (c == "COMMAND_DC_LEADOFF") {
            EXPECT_GE(recorder->Count("EEG_ChannelStatus"), 1U);
        }
    }

    // An unknown command must not be acknowledged; it shows up as exactly one error line that
    // repeats its text.
    recorder->Clear();
    plugin->grabInputCommand(std::string{"COMMAND_SELF_DESTRUCT"});
    Advance(1.0);
    EXPECT_EQ(recorder->Count("commandACK"), 0U);
    ASSERT_EQ(recorder->Count("errorLog"), 1U);
    EXPECT_EQ(recorder->Named("errorLog")[0].text, "unknown command: COMMAND_SELF_DESTRUCT");
}

// Runs the same checks over both generations and both ways up. The number of SpO2 values also
// tells the generation: five for the second, three for the first.
TEST_F(VirtualHeadbandDataTest, StatusOfEachGeneration) {
    static const struct {
        const char* name;
        const char* scenario;
        const char* identifier;
        double latency;
        bool upsideDown;
        std::size_t spo2Values;
    } cases[]{
        {"second generation upright", "default.json", kSecondGeneration, 1.5, false, 5},
        {"first generation upright", "default.json", kFirstGeneration, 2.0, false, 3},
        {"second generation upside down", "upside-down.json", "C4:64:E3:5A:50:06_TALVIK", 1.5, true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder and the clock are shared by the rows, while Start replaces the headband, so
        // both are reset first.
        recorder->Clear();
        now = 0.0;
        Start(c.scenario);
        Connect(c.identifier, c.latency);
        Advance(3.0);

        const std::vector<float> acc{recorder->Named("EEG_GetAccXYZ").back().floats};
        ASSERT_EQ(acc.size(), 9U);
        // Comparing the two booleans covers both directions: a negative Y on an upright band fails
        // just as a positive one on an upside-down band does.
        EXPECT_EQ(acc[1] < 0.0F, c.upsideDown) << "Y is below 0 exactly when upside down";
        if (c.spo2Values == 5) {
            EXPECT_EQ(acc[4], c.upsideDown ? 180.0F : 0.0F) << "the roll of the second generation";
        } else {
            EXPECT_EQ(acc[4], 0.0F) << "no orientation from the first generation";
        }
        EXPECT_EQ(recorder->Named("EEG_GetDirection").back().text, c.upsideDown ? "DOWN" : "UP");

        const std::vector<int> spo2{recorder->Named("GetSPO2AndHeartRate").back().ints};
        ASSERT_EQ(spo2.size(), c.spo2Values);
        EXPECT_EQ(spo2[2], 1) << "the PPG status";
        // The generations order the values differently. With five, saturation and heart rate are
        // at 3 and 4; with three, they are at 0 and 1. Index 2 is the PPG status in both.
        const int saturation{c.spo2Values == 5 ? spo2[3] : spo2[0]};
        const int heartRate{c.spo2Values == 5 ? spo2[4] : spo2[1]};
        EXPECT_NEAR(saturation, 98, 1);
        EXPECT_NEAR(heartRate, 68, 2);
        EXPECT_EQ(recorder->Named("PPG_GetRawData").back().ints.size(), 25U);
        EXPECT_EQ(recorder->Named("EEG_GetConnectionStatus").back().number, 1.0);
        EXPECT_EQ(recorder->Named("EEG_GetSignalReadyStatus").back().number, 1.0) << "ready once settled";
    }
}

TEST_F(VirtualHeadbandDataTest, StreamsEveryBlockOfEachSecond) {
    Start();
    Connect(kSecondGeneration, 1.5);
    Advance(1.0);
    EXPECT_EQ(recorder->Count("EEG_GetRawDataFloat"), 0U) << "nothing streams before startStopEEG";
    plugin->startStopEEG(true);
    // The start command takes effect in this pump, and clearing afterwards makes the ten seconds
    // below a window of pure streaming.
    Advance(0.1);
    recorder->Clear();
    Advance(10.0);

    // Values in one call and calls in ten seconds. A second's block holds 4 x 250 = 1000 values, a
    // 200 ms block 4 x 50 = 200, and the relative bands 4 x 5 = 20.
    static const struct {
        const char* name;
        std::size_t values;
        std::size_t perTenSeconds;
    } cases[]{{"EEG_GetRawDataFloat", 1000, 10}, {"EEG_GetRawData", 1000, 10}, {"EEG_GetFilteredData", 1000, 10},
              {"EEG_GetRawData200ms", 200, 50},  {"EEG_GetABDT", 20, 10},      {"EEG_GetABDTRaw", 36, 10},
              {"EEG_GetABDTNorm", 36, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<test::Call> calls{recorder->Named(c.name)};
        // Ten seconds hold ten whole seconds of blocks, give or take the one
        // 200 ms block at the edges of the window.
        EXPECT_LE(calls.size(), c.perTenSeconds + (c.values == 200 ? 1 : 0));
        EXPECT_GE(calls.size(), c.perTenSeconds - (c.values == 200 ? 1 : 0));
        for (const test::Call& call : calls) {
            // A call carries its values either as floats or as ints, so the longer of the two
            // vectors is the one that was filled.
            ASSERT_EQ(std::max(call.floats.size(), call.ints.size()), c.values);
        }
    }
    for (const test::Call& bands : recorder->Named("EEG_GetABDT")) {
        for (std::size_t ch{0}; ch < 4; ++ch) {
            // The five bands of a channel lie side by side: channel 2 has elements 10 to 14. They
            // are shares of that channel's power and so add up to 1.
            const float sum{std::accumulate(bands.floats.begin() + static_cast<std::ptrdiff_t>(ch * 5),
                                            bands.floats.begin() + static_cast<std::ptrdiff_t>(ch * 5 + 5), 0.0F)};
            EXPECT_NEAR(sum, 1.0F, 1e-4F);
        }
    }
    for (const char* index : {"EEG_GetAttention", "EEG_GetRelaxation", "EEG_GetMentalWorkload"}) {
        SCOPED_TRACE(index);
        const std::vector<test::Call> values{recorder->Named(index)};
        EXPECT_EQ(values.size(), 10U);
        for (const test::Call& v : values) {
            EXPECT_LE(v.number, 1.0);
            EXPECT_GE(v.number, 0.0);
        }
    }
    // The raw integer block is the float block rounded.
    const test::Call floats{recorder->Named("EEG_GetRawDataFloat").back()};
    const test::Call ints{recorder->Named("EEG_GetRawData").back()};
    // A step of 97 checks eleven samples, 0 to 970, and touches all four channels.
    for (std::size_t i{0}; i < 1000; i += 97) {
        EXPECT_NEAR(static_cast<float>(ints.ints[i]), floats.floats[i], 0.5F);
    }
    // The five 200 ms blocks before a second's block are its slices, channel by channel.
    const std::vector<test::Call> calls{recorder->Calls()};
    // Searches from the end for the newest one-second block. Walking on in the same direction
    // meets its slices newest first, so each is inserted at the front to restore the order of
    // time.
    const auto second{std::find_if(calls.rbegin(), calls.rend(),
                                   [](const test::Call& c) { return c.name == "EEG_GetRawDataFloat"; })};
    // Points into calls, which therefore must stay unchanged until the comparison is done.
    std::vector<const test::Call*> slices;
    for (auto it{second}; it != calls.rend() && slices.size() < 5; ++it) {
        if (it->name == "EEG_GetRawData200ms") {
            slices.insert(slices.begin(), &*it);
        }
    }
    ASSERT_EQ(slices.size(), 5U);
    for (std::size_t k{0}; k < 5; ++k) {
        for (std::size_t ch{0}; ch < 4; ++ch) {
            for (std::size_t i{0}; i < 50; ++i) {
                // For slice 2, channel 1, sample 3 this compares element 53 of the slice with
                // element 250 + 100 + 3 = 353 of the full block.
                ASSERT_EQ(slices[k]->floats[ch * 50 + i], second->floats[ch * 250 + k * 50 + i]);
            }
        }
    }

    const std::vector<std::string> environment{Fields(recorder->Named("EEG_GetEnvironmentData").back().text)};
    EXPECT_GE(environment.size(), 15U);

    plugin->startStopEEG(false);
    Advance(0.1);
    recorder->Clear();
    Advance(2.0);
    EXPECT_EQ(recorder->Count("EEG_GetRawDataFloat"), 0U);
    EXPECT_GE(recorder->Count("EEG_ChannelStatus"), 2U) << "status goes on without the stream";
}

TEST_F(VirtualHeadbandDataTest, PoorContactRailsHumsAndShowsInTheReadings) {
    Start("poor-contact.json");
    Connect("C4:64:E3:5A:20:03_TALVIK", 1.5);
    plugin->startStopEEG(true);
    Advance(4.0);
    // Channels count from 0, so the single false is channel 2, whose samples are elements 500 to
    // 749 of the raw block.
    EXPECT_EQ(recorder->Named("EEG_ChannelStatus").back().bools, (std::vector<bool>{true, true, false, true}));
    const std::vector<float> raw{recorder->Named("EEG_GetRawDataFloat").back().floats};
    // 32767 is the largest signed 16-bit value; the whole channel must sit on it, not just its
    // peaks.
    EXPECT_TRUE(std::all_of(raw.begin() + 500, raw.begin() + 750, [](float v) { return v == 32767.0F; }))
        << "channel 2 has no contact and rails";
    const std::vector<int> spo2{recorder->Named("GetSPO2AndHeartRate").back().ints};
    EXPECT_EQ(spo2[2], 0) << "no PPG contact";

    // Mains hum on the high-impedance channels shows in the mains readings
    // (fields 11 to 14) and is gone from the filtered block.
    const std::vector<std::string> environment{Fields(recorder->Named("EEG_GetEnvironmentData").back().text)};
    // Exactly 15 fields, so that the indices up to 14 below exist.
    ASSERT_EQ(environment.size(), 15U);
    EXPECT_LT(std::stof(environment[11]), 0.08F) << "6 kOhm: no hum";
    EXPECT_GT(std::stof(environment[12]), 0.5F) << "450 kOhm: hum";
    EXPECT_EQ(std::stof(environment[13]), 0.0F) << "railing: no signal at all";
    EXPECT_GT(std::stof(environment[14]), 0.5F) << "900 kOhm: hum";
    EXPECT_EQ(environment[10], "1") << "a mains reading passes the threshold";
    EXPECT_EQ(headband->snapshot().environment.substr(0, 4), "ENV,");

    const std::vector<float> filtered{recorder->Named("EEG_GetFilteredData").back().floats};
    WelchSpectrum welch{};
    std::vector<float> psd(welch.BinCount());
    // Takes channel 1, elements 250 to 499: the 450 kOhm channel whose mains reading has just been
    // shown to carry hum.
    welch.Compute(std::span<const float>{filtered}.subspan(250, 250), psd);
    // The power from 48 to 53 Hz must be under a hundredth of the whole EEG range, so the filter
    // is judged against the signal it leaves and not by an absolute level.
    const double hum{BandPower(psd, welch.BinHz(), {48.0, 53.0})};
    const double eeg{BandPower(psd, welch.BinHz(), kTotalRange)};
    EXPECT_LT(hum, 0.01 * eeg) << "the filtered block has lost the hum";
}

}  // namespace
}  // namespace sim
