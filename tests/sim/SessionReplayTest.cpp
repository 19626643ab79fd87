// A recorded session as a band of the virtual world: its name from the stamp, its raw files played once in order
// while EEG streams, and the band leaving at the end; blocks left out and held back on demand.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "sim/SessionReplay.h"
#include "tests/sim/VirtualHeadbandFixture.h"
#include "tests/support/EngineTest.h"

namespace sim::test {
namespace {

namespace fs = std::filesystem;

// A raw EEG file whose row r holds r * 1000 + i at value i.
fs::path WriteRaw(const fs::path& file, int firstRow, int rows) {
    // Binary mode keeps the line ends as a bare newline on every platform.
    std::ofstream out{file, std::ios::binary};
    out << "Time,EEG data (1 = 0.61microvolt)\n";
    for (int r = firstRow; r < firstRow + rows; ++r) {
        // The row number doubles as the seconds after a fixed zero, so rows should stay below 10
        // to give a two-digit field.
        out << "00:00:0" << r << ".0";
        for (int i = 0; i < 1000; ++i) {
            // Makes every value tell its place: row 4, value 7 is 4007.
            out << ',' << r * 1000 + i;
        }
        out << '\n';
    }
    return file;
}

TEST(SessionReplayTest, TheBandIsNamedAfterItsSession) {
    const testsupport::TempDir dir;
    const fs::path raw{WriteRaw(dir.path() / "20250314T092653_RawEEG.csv", 1, 2)};
    static const struct {
        const char* name;
        std::string session;
        int generation;
        std::string address;
        std::string mcuid;
        std::string advertised;
    } cases[]{
        {"a stamp, first generation", "20250314T092653", 1, "5E:03:14:09:26:53", "5E550003140926", "Kelvara1 replay"},
        {"a stamp, second generation", "20250314T092653", 2, "5E:03:14:09:26:53", "5E:03:14:09:26:53_TALVIK",
         "Kelvara2 replay"},
    };
    // The address is 5E followed by month, day, hour, minute and second: 20250314T092653 gives
    // 5E:03:14:09:26:53. The first generation's MCU id ends in 03140926, the same digits without
    // the seconds, while the second generation's is the whole identifier.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto band{MakeSessionReplayBand({raw}, c.session, c.generation)};
        ASSERT_TRUE(band) << band.error();
        EXPECT_EQ(band->device.address, c.address);
        EXPECT_EQ(band->device.Identifier(), c.address + "_TALVIK");
        EXPECT_EQ(band->device.mcuid, c.mcuid);
        EXPECT_EQ(band->device.name, c.advertised);
        EXPECT_EQ(band->device.generation, c.generation);
        EXPECT_EQ(band->recording->size(), 2U);
    }
    // A session name that is not a stamp still gets an address of the usual form, 12 digits and 5
    // colons, and it must be the same each time.
    const auto other{MakeSessionReplayBand({raw}, "my session", 1)};
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->device.address.starts_with("5E:"));
    EXPECT_EQ(other->device.address.size(), 17U);
    EXPECT_EQ(other->device.address, MakeSessionReplayBand({raw}, "my session", 1)->device.address)
        << "the same name, the same band";
}

TEST(SessionReplayTest, WhatCannotBeReplayedIsRefusedWithTheReason) {
    const testsupport::TempDir dir;
    const fs::path raw{WriteRaw(dir.path() / "a_RawEEG.csv", 1, 1)};
    // Holds the header alone. The case below lists it after a good file, so one file without rows
    // is enough to refuse the whole session.
    std::ofstream{dir.path() / "empty.csv"} << "Time,EEG data (1 = 0.61microvolt)\n";
    static const struct {
        const char* name;
        std::vector<fs::path> files;
        int generation;
        std::string reason;
    } cases[]{
        {"no file", {}, 1, "no raw EEG file"},
        {"a missing file", {dir.path() / "none.csv"}, 1, "none.csv"},
        {"a file without a row", {raw, dir.path() / "empty.csv"}, 1, "empty.csv"},
        {"a third generation", {raw}, 3, "generation 1 or 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto band{MakeSessionReplayBand(c.files, "20250314T092653", c.generation)};
        ASSERT_FALSE(band);
        // Looks for a part of the message only, since the rest may hold the temporary folder's
        // path.
        EXPECT_NE(band.error().find(c.reason), std::string::npos) << band.error();
    }
}

class SessionReplayBandTest : public VirtualHeadbandFixture {
protected:
    std::vector<Call> RawBlocks() const { return recorder->Named("EEG_GetRawDataFloat"); }
};

TEST_F(SessionReplayBandTest, ItsRowsPlayOnceInOrderWhileEEGStreamsAndThenItLeaves) {
    const testsupport::TempDir dir;
    // The rows run on from 1 to 3 in the first file and 4 to 5 in the second, so a swapped,
    // repeated or skipped file shows in the values.
    auto band{MakeSessionReplayBand(
        {WriteRaw(dir.path() / "s_RawEEG_File1.csv", 1, 3), WriteRaw(dir.path() / "s_RawEEG_File2.csv", 4, 2)},
        "20250314T092653", 1)};
    ASSERT_TRUE(band) << band.error();
    Start();
    // The band is moved from here, so the test goes on with the returned identifier.
    const std::string identifier{headband->AddSessionReplay(std::move(*band))};
    EXPECT_EQ(identifier, "5E:03:14:09:26:53_TALVIK");
    Connect(identifier, 1.5);
    ASSERT_EQ(recorder->Named("connectionSucceed").size(), 1U);
    Advance(3.3);  // connected, not streaming: nothing of the session is used
    plugin->startStopEEG(true);
    // Five rows at one a second, after the second the stream began in, need about 6 s; the rest
    // leaves room for a loop to show up as extra blocks.
    Advance(9.0);

    const std::vector<Call> blocks{RawBlocks()};
    ASSERT_EQ(blocks.size(), 5U) << "five rows, no loop and no block of the second the stream began in";
    for (std::size_t row = 0; row < blocks.size(); ++row) {
        SCOPED_TRACE(row);
        ASSERT_EQ(blocks[row].floats.size(), 1000U);
        // Index 0 is row 1, holding 1000 to 1999, and index 4 is row 5, holding 5000 to 5999.
        // Floats hold such whole numbers exactly, so plain equality works.
        EXPECT_EQ(blocks[row].floats.front(), static_cast<float>((row + 1) * 1000));
        EXPECT_EQ(blocks[row].floats.back(), static_cast<float>((row + 1) * 1000 + 999));
    }
    const std::vector<Call> broken{recorder->Named("connectionBroken")};
    ASSERT_EQ(broken.size(), 1U) << "the band leaves once its session is over";
    EXPECT_EQ(broken.front().text, identifier);
    EXPECT_EQ(recorder->Named("EEG_GetFilteredData").size(), 5U);
}

TEST_F(SessionReplayBandTest, BlocksAreLeftOutAndHeldBackOnDemand) {
    Start();
    Connect(kFirstGeneration, 1.5);
    plugin->startStopEEG(true);
    Advance(4.0);
    // Later checks count from here, because the blocks sent before the loss was set stay in the
    // recorder.
    const std::size_t before{RawBlocks().size()};
    ASSERT_GE(before, 3U);

    // A loss of 0.5 drops blocks in a regular pattern, not at random, which is why an exact count
    // can be expected.
    ASSERT_TRUE(headband->SetBlockLoss(kFirstGeneration, 0.5));
    Advance(10.0);
    EXPECT_EQ(RawBlocks().size() - before, 5U) << "every second block of ten";

    // Loss is switched off first, so that a block missing below can only be one held back.
    ASSERT_TRUE(headband->SetBlockLoss(kFirstGeneration, 0.0));
    ASSERT_TRUE(headband->SetBlockDelay(kFirstGeneration, 0.35));
    // Find the moment a second ends: a status block comes with every second.
    const std::size_t status{recorder->Named("EEG_GetConnectionStatus").size()};
    // Steps of 0.1 s find the end of a second to within one step. The loop has no limit of its own
    // and relies on the stream still running.
    while (recorder->Named("EEG_GetConnectionStatus").size() == status) {
        Advance(0.1);
    }
    const std::size_t held{RawBlocks().size()};
    // The second ended less than 0.1 s before the loop stopped, so after this step at most 0.3 s
    // have passed, less than the delay of 0.35 s; the next step brings it to at least 0.4 s.
    Advance(0.2);
    EXPECT_EQ(RawBlocks().size(), held) << "the block of that second is held back";
    Advance(0.2);
    EXPECT_EQ(RawBlocks().size(), held + 1) << "and sent 0.35 s after it";
    // An identifier that belongs to no band is reported as false.
    EXPECT_FALSE(headband->SetBlockDelay("AA:AA:AA:AA:AA:AA", 0.1));
}

}  // namespace
}  // namespace sim::test
