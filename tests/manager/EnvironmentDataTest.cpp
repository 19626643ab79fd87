/*
 * Checks how a comma-separated line of environment readings becomes three arrays of four floats,
 * and how a single text becomes a float. Parse answers an empty optional for a line it can't read,
 * so the good cases assert has_value() before they touch the arrays. ParseFloat is also called
 * directly, for texts such as 1,000 that a line split at commas could not carry in one field.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <string>

#include "manager/EnvironmentData.h"

namespace {

TEST(EnvironmentData, ReadsTheThreeGroupsOfFourReadings) {
    const auto data = EnvironmentData::Parse("G,1,2,3,4,M,5,6,7,8,F,9,10,11,12.5");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->gamma, (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(data->mean, (std::array<float, 4>{5, 6, 7, 8}));
    EXPECT_EQ(data->fiftySixty, (std::array<float, 4>{9, 10, 11, 12.5F}));
}

TEST(EnvironmentData, NanFieldsCountAsZero) {
    const auto data = EnvironmentData::Parse("g,NaN,0.5,nan,NAN,m,1,NaN,1,1,f,2,2,2,NaN");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->gamma, (std::array<float, 4>{0, 0.5F, 0, 0}));
    EXPECT_EQ(data->mean, (std::array<float, 4>{1, 0, 1, 1}));
    EXPECT_EQ(data->fiftySixty, (std::array<float, 4>{2, 2, 2, 0}));
}

TEST(EnvironmentData, EveryReadingIsReadInLowerCaseWithItsNansAsZeros) {
    // Fields are cleaned one by one: a long one (past any kept buffer) reads as a short one would.
    const std::string padded{std::string(70, ' ') + "1.5" + std::string(70, ' ')};
    // A nan reads as if the digit 0 stood in its place: NaN5 reads like 05 and gives 5, nanNAN
    // reads like 00 and gives 0. The padded field is 143 characters long.
    const auto data = EnvironmentData::Parse("g," + padded + ",NaN5,INFINITY,nanNAN,m,1E2,2,3,4,f,5,6,7,8");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->gamma, (std::array<float, 4>{1.5F, 5.0F, std::numeric_limits<float>::infinity(), 0.0F}));
    EXPECT_EQ(data->mean[0], 100.0F);
    EXPECT_FALSE(EnvironmentData::Parse("g," + std::string(70, ' ') + "x,2,3,4,m,1,2,3,4,f,5,6,7,8").has_value());
}

TEST(EnvironmentData, RejectsLinesItCannotRead) {
    // A good line has 15 fields, three labels and twelve readings, so fourteen is one short. One
    // bad reading rejects the whole line.
    static const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"empty", ""},
        {"fourteen fields", "g,1,2,3,4,m,5,6,7,8,f,9,10,11"},
        {"word in a reading", "g,1,x,3,4,m,5,6,7,8,f,9,10,11,12"},
        {"empty reading", "g,1,,3,4,m,5,6,7,8,f,9,10,11,12"},
        {"trailing junk", "g,1,2,3,4,m,5,6,7,8,f,9,10,11,12abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(EnvironmentData::Parse(c.text).has_value());
    }
}

TEST(EnvironmentData, LabelsAndExtraFieldsAreNotRead) {
    const auto data = EnvironmentData::Parse("label?,1,2,3,4,??,5,6,7,8,!!,9,10,11,12,extra,more");
    ASSERT_TRUE(data.has_value());
    // Counted from zero, the labels sit at fields 0, 5 and 10, so this reading is field 14 and the
    // two fields after it are ignored.
    EXPECT_EQ(data->fiftySixty[3], 12.0F);
}

TEST(EnvironmentData, FloatTextsAsThePlatformReadsThem) {
    static const struct {
        const char* text;
        std::optional<float> value;
    } cases[] = {
        {" 1.5 ", 1.5F},       {"-2", -2.0F},           {"+3.25", 3.25F},
        {"1e-3", 0.001F},      {"1,000", 1000.0F},      {"-infinity", -std::numeric_limits<float>::infinity()},
        {"", std::nullopt},    {"1.2.3", std::nullopt}, {"+-1", std::nullopt},
        {"abc", std::nullopt}, {"0x10", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EnvironmentData::ParseFloat(c.text), c.value);
    }
}

}  // namespace
