/*
 * Checks how TimeSpan converts between ticks, clock components, fractional totals and text. Ticks
 * are the exact measure throughout, so a rounding slip in a factory or in the parser shows up as a
 * wrong integer. The tests after the first walk tables whose rows carry the expected result, with
 * SCOPED_TRACE labelling the row that fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "runtime/Format.h"
#include "runtime/TimeSpan.h"

namespace {

using runtime::TimeSpan;

TEST(TimeSpan, ComponentsAndTotals) {
    const TimeSpan span = TimeSpan::FromSeconds(3725.25);  // 1 h 2 min 5.25 s
    // 3725.25 s times 10,000,000 ticks per second.
    EXPECT_EQ(span.Ticks(), 37252500000LL);
    EXPECT_EQ(span.Hours(), 1);
    EXPECT_EQ(span.Minutes(), 2);
    EXPECT_EQ(span.Seconds(), 5);
    EXPECT_EQ(span.Milliseconds(), 250);
    EXPECT_DOUBLE_EQ(span.TotalSeconds(), 3725.25);
    EXPECT_DOUBLE_EQ(span.TotalMinutes(), 3725.25 / 60);
    EXPECT_DOUBLE_EQ(span.TotalHours(), 3725.25 / 3600);
    EXPECT_DOUBLE_EQ(span.TotalMilliseconds(), 3725250);

    // The components take the sign of the span, and Duration gives the magnitude back.
    const TimeSpan negative = -span;
    EXPECT_EQ(negative.Hours(), -1);
    EXPECT_EQ(negative.Seconds(), -5);
    EXPECT_EQ(negative.Duration(), span);
    // Five arguments start at days, three at hours. Parts past their range carry over: 90 minutes
    // read as 1 hour.
    EXPECT_EQ(TimeSpan(1, 2, 3, 4, 5).Days(), 1);
    EXPECT_EQ(TimeSpan(0, 90, 0).Hours(), 1);
    EXPECT_EQ(TimeSpan(0, 90, 0).TotalMinutes(), 90);
    EXPECT_EQ(TimeSpan(1, 0, 0) + TimeSpan(0, 30, 0), TimeSpan::FromMinutes(90));
    EXPECT_LT(TimeSpan::FromMilliseconds(999), TimeSpan::FromSeconds(1));
}

// An amount under one tick drops to 0 (1e-8 s is a tenth of a tick), NaN gives 0, and amounts
// beyond the 64-bit range stop at its nearest end.
TEST(TimeSpan, FromDoublesKeepTicks) {
    static const struct {
        const char* name;
        TimeSpan got;
        long long ticks;
    } cases[] = {
        {"seconds", TimeSpan::FromSeconds(65.25), 652500000},
        {"negative seconds", TimeSpan::FromSeconds(-1.5), -15000000},
        {"below one tick", TimeSpan::FromSeconds(1e-8), 0},
        {"milliseconds", TimeSpan::FromMilliseconds(0.5), 5000},
        {"minutes", TimeSpan::FromMinutes(1.5), 900000000},
        {"hours", TimeSpan::FromHours(0.25), 9000000000},
        {"days", TimeSpan::FromDays(1), 864000000000},
        {"NaN", TimeSpan::FromSeconds(std::nan("")), 0},
        {"too large", TimeSpan::FromDays(1e30), std::numeric_limits<long long>::max()},
        {"too small", TimeSpan::FromDays(-1e30), std::numeric_limits<long long>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got.Ticks(), c.ticks);
    }
}

// Fraction digits are cut, not rounded: 59.96 s with one f gives 59.9. A custom format writes no
// sign, so -elapsed becomes 01:05. MinValue is one tick larger in magnitude than MaxValue, so its
// text cannot come from simply negating the tick count.
TEST(TimeSpan, Texts) {
    const TimeSpan elapsed = TimeSpan::FromSeconds(65.25);
    static const struct {
        TimeSpan value;
        const char* format;
        const char* want;
    } cases[] = {
        {elapsed, "", "00:01:05.2500000"},
        {TimeSpan(0, 1, 5), "", "00:01:05"},
        {TimeSpan(1, 2, 3, 4, 5), "", "1.02:03:04.0050000"},
        {-elapsed, "", "-00:01:05.2500000"},
        {TimeSpan::Zero, "c", "00:00:00"},
        {elapsed, "g", "0:01:05.25"},
        {TimeSpan(1, 2, 3, 4), "g", "1:2:03:04"},
        {elapsed, "G", "0:00:01:05.2500000"},
        {elapsed, "hh\\:mm\\:ss", "00:01:05"},
        {elapsed, "hh\\:mm\\:ss\\.f", "00:01:05.2"},
        {TimeSpan::FromSeconds(59.96), "mm\\:ss\\.f", "00:59.9"},
        {elapsed, "mm':'ss'.'ff", "01:05.25"},
        {elapsed, "hh:mm:ss", "00:01:05"},
        {TimeSpan(0, 0, 5), "ss\\.FFF", "05."},
        {TimeSpan(3, 4, 0, 0), "%d", "3"},
        {TimeSpan(3, 4, 0, 0), "dd\\.hh", "03.04"},
        {-elapsed, "mm\\:ss", "01:05"},
        {TimeSpan::MinValue, "", "-10675199.02:48:05.4775808"},
        {TimeSpan::MaxValue, "", "10675199.02:48:05.4775807"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(c.value.ToString(c.format), c.want);
    }
    EXPECT_EQ(runtime::Format("[{0}] [{0:mm\\:ss}]", elapsed), "[00:01:05.2500000] [01:05]");
}

// A lone number counts days, and days are set off by a dot, which is why 1:2:3:4 fails. Hours stop
// at 23 and minutes at 59. A total past MaxValue is refused, not clamped as in FromDays.
TEST(TimeSpan, Parse) {
    static const struct {
        const char* text;
        bool ok;
        long long ticks;
    } cases[] = {
        {"00:01:05.2500000", true, 652500000},
        {"00:01:05.25", true, 652500000},
        {"1.02:03:04.0050000", true, TimeSpan(1, 2, 3, 4, 5).Ticks()},
        {"-00:01:05", true, -650000000},
        {" 12:30 ", true, TimeSpan(12, 30, 0).Ticks()},
        {"3", true, TimeSpan(3, 0, 0, 0).Ticks()},
        {"24:00:00", false, 0},
        {"00:60:00", false, 0},
        {"1:2:3:4", false, 0},
        {"abc", false, 0},
        {"", false, 0},
        {"10:", false, 0},
        {"10675199.02:48:05", true, TimeSpan(10675199, 2, 48, 5).Ticks()},
        {"99999999", false, 0},
        {"10675199.23:59:59", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = TimeSpan::Parse(c.text);
        ASSERT_EQ(parsed.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(parsed->Ticks(), c.ticks);
        }
    }
}

}  // namespace
