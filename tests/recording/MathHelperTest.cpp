/*
 * Pins the recording's arithmetic helpers with worked values: the place of a value in a range, and
 * elapsed time as text, both from whole seconds and from seconds with a chosen number of decimals.
 */
#include <gtest/gtest.h>

#include "recording/MathHelper.h"

namespace {

TEST(MathHelperTest, PercentageOfValueInRangeClampsToTheRange) {
    EXPECT_FLOAT_EQ(MathHelper::GetPercentageOfValueInRange(-100.0F, -80.0F, 80.0F), 0.0F);
    EXPECT_FLOAT_EQ(MathHelper::GetPercentageOfValueInRange(0.0F, -80.0F, 80.0F), 0.5F);
    EXPECT_FLOAT_EQ(MathHelper::GetPercentageOfValueInRange(200.0F, -80.0F, 80.0F), 1.0F);
    // 40 lies 120 above the lower end of a range 160 wide, and 120 / 160 = 0.75.
    EXPECT_FLOAT_EQ(MathHelper::GetPercentageOfValueInRange(40.0F, -80.0F, 80.0F), 0.75F);
}

TEST(MathHelperTest, WholeSecondsAsHoursMinutesSeconds) {
    // Hours do not wrap at a day: 360000 / 3600 = 100, which takes three digits.
    static const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"}, {65, "00:01:05"}, {3600, "01:00:00"}, {3661, "01:01:01"}, {360000, "100:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(MathHelper::FormatTimeElapsed(c.seconds), c.text);
    }
}

TEST(MathHelperTest, FractionalSecondsRoundHalvesToEvenAndCarryIntoTheNextSecond) {
    // 65.25 and 65.75 are exact in binary, so they are true ties. The carry can run through
    // several fields: 3599.999 at two places rounds to 100 hundredths, which turns 59:59 into the
    // next hour.
    static const struct {
        float t;
        int places;
        const char* text;
    } cases[] = {
        {65.25F, 1, "00:01:05.2"},                                   // half to even
        {65.75F, 1, "00:01:05.8"},                                   // half to even, upwards
        {59.96F, 1, "00:01:00.0"},                                   // the fraction rounds up to a whole second
        {3599.999F, 2, "01:00:00.00"}, {12.05F, 3, "00:00:12.050"},  // leading zero of the digits kept
        {1.29F, 2, "00:00:01.29"},                                   // 0.29 * 100 is 28.999999999999996 in binary
        {7.57F, 2, "00:00:07.57"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MathHelper::FormatTimeElapsed(c.t, c.places), c.text);
    }
}

}  // namespace
