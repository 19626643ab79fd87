/*
 * Checks which texts parse as integers or floating-point numbers, what value they give and which
 * reason a failure carries. The Parse functions return a result that holds either the value or an
 * error text; the TryParse functions return a bool and write through a reference. Tables cover the
 * accepted and refused forms, and single checks after them cover limits, messages and special
 * values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "runtime/NumberParse.h"

namespace {

// Outer spaces and one leading sign are accepted, but the sign must touch the digits. Group
// commas, a decimal point and hex prefixes are refused.
TEST(NumberParse, Integers) {
    static const struct {
        const char* text;
        bool ok;
        long long value;
    } cases[] = {
        {"42", true, 42},
        {"  -17 ", true, -17},
        {"+5", true, 5},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483648LL},
        {"2147483648", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {"1.0", false, 0},
        {"1,000", false, 0},
        {"12a", false, 0},
        {"0x10", false, 0},
        {"- 1", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = runtime::ParseInt32(c.text);
        // Has to be fatal: the value is read next, and a failed result holds none.
        ASSERT_EQ(parsed.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*parsed, c.value);
        }
        // Starts at -1, a value no row expects, so the check for 0 shows that a failed call
        // overwrites it.
        int tried{-1};
        EXPECT_EQ(runtime::TryParseInt32(c.text, tried), c.ok);
        EXPECT_EQ(tried, c.ok ? c.value : 0);
    }
    // Bad syntax and a value out of range carry different messages, though both fail.
    EXPECT_EQ(runtime::ParseInt32("abc").error(), "The input string 'abc' was not in a correct format.");
    EXPECT_EQ(runtime::ParseInt32("99999999999").error(), "Value was either too large or too small for an Int32.");
    EXPECT_EQ(*runtime::ParseInt64("-9223372036854775808"), std::numeric_limits<long long>::min());
    // One above the largest int64; the text after it would not fit in 64 bits at all.
    EXPECT_FALSE(runtime::ParseInt64("9223372036854775808"));
    EXPECT_FALSE(runtime::ParseInt64("99999999999999999999999"));
    EXPECT_EQ(*runtime::ParseUInt64("18446744073709551615"), std::numeric_limits<unsigned long long>::max());
    EXPECT_FALSE(runtime::ParseUInt32("-1"));
    // A minus sign alone does not rule out an unsigned parse; only a value below zero does.
    EXPECT_EQ(*runtime::ParseUInt32("-0"), 0U);
    // The decimal tick count of a date-time.
    EXPECT_EQ(*runtime::ParseInt64("638767395070000000"), 638767395070000000LL);
}

// Unlike for integers, commas are allowed between the digits before the point, but not first and
// not after it. Values out of range are no failure: 1e400 becomes infinity and 1e-400 becomes 0.
// An exponent mark needs digits on both sides.
TEST(NumberParse, FloatingPoint) {
    static const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1.5", true, 1.5},
        {" -12.25 ", true, -12.25},
        {"+3", true, 3},
        {".5", true, 0.5},
        {"5.", true, 5},
        {"1e3", true, 1000},
        {"-2.5E-2", true, -0.025},
        {"1,234.5", true, 1234.5},
        {"0", true, 0},
        {"1e400", true, HUGE_VAL},
        {"-1e400", true, -HUGE_VAL},
        {"1e-400", true, 0},
        {"", false, 0},
        {".", false, 0},
        {"1.2.3", false, 0},
        {"1,5.2,1", false, 0},
        {"e5", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"abc", false, 0},
        {"1.5f", false, 0},
        {",5", false, 0},
        {"0x1p3", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = runtime::ParseDouble(c.text);
        ASSERT_EQ(parsed.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*parsed, c.value);
        }
    }
    EXPECT_EQ(*runtime::ParseFloat("0.1"), 0.1f);
    EXPECT_EQ(*runtime::ParseFloat("3.4028235E+38"), std::numeric_limits<float>::max());
    EXPECT_EQ(*runtime::ParseFloat("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(*runtime::ParseFloat("-Infinity"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(*runtime::ParseFloat("infinity"), std::numeric_limits<float>::infinity());
    // The three bytes are the infinity sign, U+221E.
    EXPECT_EQ(*runtime::ParseFloat("\xE2\x88\x9E"), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(*runtime::ParseFloat("NaN")));
    // -0 equals 0, so only the sign bit tells them apart.
    EXPECT_TRUE(std::signbit(*runtime::ParseDouble("-0")));
    float f{1};
    EXPECT_FALSE(runtime::TryParseFloat("x", f));
    // The earlier 1 is gone: failure resets the output to 0.
    EXPECT_EQ(f, 0.0f);
    EXPECT_TRUE(runtime::TryParseFloat("-12.2", f));
    EXPECT_EQ(f, -12.2f);
    EXPECT_EQ(runtime::ParseFloat("1.5x").error(), "The input string '1.5x' was not in a correct format.");
}

}  // namespace
