/*
 * Checks the exact text of session and raw files: the elapsed time, both kinds of row, single
 * float values and the file names. The functions that build rows append to a string the caller
 * passes in, so the tests split the finished row at its separators and compare single fields.
 * Where the program has a second way to produce the same text, the two are compared directly, as
 * any difference would change the files.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "recording/MathHelper.h"
#include "recording/session/SessionFormat.h"
#include "runtime/DateTime.h"
#include "runtime/NumberFormat.h"
#include "tests/recording/session/SessionTestFiles.h"

namespace {

using sessiontest::Split;

TEST(SessionFormatTest, TheTimeFieldIsTheRecordingUtilitiesElapsedTime) {
    // Rounding carries over into the minutes: 59.96 gives 00:01:00.0, not 60.0 seconds. The exact
    // half 65.25 goes down to 65.2, unlike the halves in the value fields of a row. Hours grow
    // past two digits when needed.
    static const struct {
        float t;
        int places;
        const char* expected;
    } cases[] = {
        {0.0F, 1, "00:00:00.0"},     {65.25F, 1, "00:01:05.2"},  {59.96F, 1, "00:01:00.0"},
        {12.05F, 3, "00:00:12.050"}, {3600.0F, 1, "01:00:00.0"}, {362439.9F, 1, "100:40:39.9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // The leading x shows that the function appends and keeps what the string already held.
        std::string out{"x"};
        SessionFormat::AppendTimeElapsed(out, c.t, c.places);
        EXPECT_EQ(out, std::string{"x"} + c.expected);
        EXPECT_EQ(out.substr(1), MathHelper::FormatTimeElapsed(c.t, c.places));
    }
}

TEST(SessionFormatTest, ASessionRowHas24FieldsInN2AndWritesNaNAndInfinitiesAsTheRuntimeDoes) {
    std::array<float, SessionFormat::kRowValues> values{};
    // Eighths are exact in binary, so the expected text does not depend on how a float was stored.
    // The first five values are replaced below; the last is 22 / 8 = 2.75.
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<float>(i) / 8.0F;
    }
    values[0] = std::numeric_limits<float>::quiet_NaN();
    values[1] = std::numeric_limits<float>::infinity();
    values[2] = -std::numeric_limits<float>::infinity();
    // An exact half at the third decimal, which shows the direction of rounding.
    values[3] = 0.125F;
    values[4] = -0.001F;
    std::string row;
    SessionFormat::AppendSessionRow(row, 65.25F, values);
    const std::vector<std::string> fields{Split(row)};
    ASSERT_EQ(fields.size(), SessionFormat::kRowFields);
    // The time takes the first field, so the value at index i is found in field i + 1.
    EXPECT_EQ(fields[0], "00:01:05.2");
    EXPECT_EQ(fields[1], "NaN");
    EXPECT_EQ(fields[2], "Infinity");
    EXPECT_EQ(fields[3], "-Infinity");
    // Halves away from zero in formatted numbers; a value that rounds to zero loses its sign.
    EXPECT_EQ(fields[4], "0.13");
    EXPECT_EQ(fields[5], "0.00");
    EXPECT_EQ(fields[23], "2.75");
    // Header and rows must agree in their number of fields, or the columns would shift for a
    // reader.
    EXPECT_EQ(Split(std::string{SessionFormat::kSessionHeader}).size(), SessionFormat::kRowFields);
}

TEST(SessionFormatTest, ARawRowHas1001FieldsInTheDefaultTextOfAFloat) {
    std::vector<float> block(SessionFormat::kRawValues, 0.0F);
    block[0] = 0.1F;
    block[1] = -1234.5F;
    block[2] = 1e-5F;
    block[3] = std::numeric_limits<float>::quiet_NaN();
    // 2 to the power of 24, in the last place of the block. It must come out in plain digits,
    // while the small 1e-5 gets an exponent.
    block[999] = 16777216.0F;
    std::string row;
    SessionFormat::AppendRawRow(row, 0.04F, block);
    const std::vector<std::string> fields{Split(row)};
    ASSERT_EQ(fields.size(), SessionFormat::kRawValues + 1);
    // One decimal is all the time field keeps, so 0.04 seconds reads as zero.
    EXPECT_EQ(fields[0], "00:00:00.0");
    EXPECT_EQ(fields[1], "0.1");
    EXPECT_EQ(fields[2], "-1234.5");
    EXPECT_EQ(fields[3], "1E-05");
    EXPECT_EQ(fields[4], "NaN");
    EXPECT_EQ(fields[5], "0");
    EXPECT_EQ(fields[1000], "16777216");
}

TEST(SessionFormatTest, TheRawValueTextIsTheRuntimesDefaultTextOfEveryFloat) {
    // The raw row writes most values through a faster path: it must agree with the runtime everywhere, at the
    // borders of its range and over every magnitude a headband can send.
    std::vector<float> values{0.0F,
                              -0.0F,
                              1e-4F,
                              0.99999e-4F,
                              1.00001e-4F,
                              9999999.0F,
                              1e7F,
                              -1e7F,
                              10000000.5F,
                              0.1F,
                              1.0F / 3.0F,
                              -2047.875F,
                              123456.7F,
                              16777217.0F,
                              1e-45F,
                              3.4e38F,
                              -1e-30F,
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
    // A fixed seed repeats the same values on every run, so a mismatch can be reproduced.
    std::mt19937 random{2025};
    std::uniform_int_distribution<std::uint32_t> bits;
    // Random bit patterns reach every kind of float, including subnormals, infinities and NaNs,
    // but few of them fall into the range of real signals. The second batch fills that range
    // evenly.
    for (int i = 0; i < 200000; ++i) {
        values.push_back(std::bit_cast<float>(bits(random)));
    }
    std::uniform_real_distribution<float> eeg{-4000.0F, 4000.0F};
    for (int i = 0; i < 200000; ++i) {
        values.push_back(eeg(random));
    }
    int mismatches{0};
    for (const float v : values) {
        std::string fast;
        SessionFormat::AppendFloatText(fast, v);
        const std::string expected{runtime::ToString(v)};
        // Every mismatch is counted but only the first five are reported, which keeps a broken
        // fast path from flooding the output. The total is checked after the loop.
        if (fast != expected && ++mismatches <= 5) {
            ADD_FAILURE() << "for bits " << std::bit_cast<std::uint32_t>(v) << ": " << fast << " != " << expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(SessionFormatTest, FileNamesCarryTheStartStampAndTheRawFileNumber) {
    // Month, hour, minute and second have one digit here, so the name shows that each is padded to
    // two: 090507.
    const runtime::DateTime start{2025, 3, 14, 9, 5, 7, 0, runtime::DateTimeKind::Local};
    const std::string session{SessionFormat::SessionFilePath("/data/Sessions/", start)};
    EXPECT_EQ(session, "/data/Sessions/20250314T090507_Session.csv");
    // The raw name is made from the session's path by exchanging its ending, which keeps the
    // shared stamp that ties the files together. File numbers are not padded, and 0 stands for the
    // name without a number.
    EXPECT_EQ(SessionFormat::RawFilePath(session, 1), "/data/Sessions/20250314T090507_RawEEG_File1.csv");
    EXPECT_EQ(SessionFormat::RawFilePath(session, 12), "/data/Sessions/20250314T090507_RawEEG_File12.csv");
    EXPECT_EQ(SessionFormat::RawFilePath(session, 0), "/data/Sessions/20250314T090507_RawEEG.csv");
}

}  // namespace
