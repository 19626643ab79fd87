/*
 * Fixes the exact text that numbers and bools turn into, by default and under standard and custom
 * format strings. Each table row calls ToString while the array is being built, and Check then
 * compares the finished strings one by one under the row's name. The last tests leave the tables:
 * one appends several numbers to a single buffer, the other covers bools. Expected texts use a
 * point for decimals and commas for groups.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "runtime/NumberFormat.h"

namespace {

// One table row. The text under test is already computed when the row is built, so an exception
// thrown by ToString would come from the table and not from Check, without a row name to point at
// it.
struct Case {
    const char* name;
    // Owns its text, because ToString's result may be a temporary that ends with the initialiser.
    std::string got;
    const char* want;
};

// Walks the half-open range from begin to end. A mismatch is recorded without stopping, so one run
// reports each wrong row.
void Check(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        EXPECT_EQ(c->got, c->want);
    }
}

// Takes the array by reference so that N is deduced from the table; adding a row needs no count to
// be updated. The call inside has two arguments and therefore picks the pointer overload.
template <std::size_t N>
void Check(const Case (&cases)[N]) {
    Check(cases, cases + N);
}

using runtime::ToString;

// Plain or scientific form depends on the size and on the number of significant digits: 1e15 needs
// one digit but would take 16 places, so it becomes 1E+15, whereas 1234567890123456 uses all its
// 16 places and stays plain. At the small end 0.0001 is plain and 1e-05 is not. Negative zero
// keeps its sign here.
TEST(NumberFormat, DefaultTextOfDouble) {
    const Case cases[] = {
        {"one tenth", ToString(0.1), "0.1"},
        {"sum shows its error", ToString(0.1 + 0.2), "0.30000000000000004"},
        {"integral", ToString(-60.0), "-60"},
        {"zero", ToString(0.0), "0"},
        {"negative zero", ToString(-0.0), "-0"},
        {"pi", ToString(3.141592653589793), "3.141592653589793"},
        {"smallest plain", ToString(0.0001), "0.0001"},
        {"first scientific", ToString(1e-05), "1E-05"},
        {"negative exponent digits", ToString(-1.5e-10), "-1.5E-10"},
        {"fifteen integer digits", ToString(1e14), "100000000000000"},
        {"sixteen integer digits", ToString(1e15), "1E+15"},
        {"long mantissa stays plain", ToString(1234567890123456.0), "1234567890123456"},
        {"huge", ToString(1.7976931348623157e308), "1.7976931348623157E+308"},
        {"denormal", ToString(5e-324), "5E-324"},
        {"NaN", ToString(std::nan("")), "NaN"},
        {"infinity", ToString(std::numeric_limits<double>::infinity()), "Infinity"},
        {"minus infinity", ToString(-std::numeric_limits<double>::infinity()), "-Infinity"},
        {"R is the same", ToString(0.1, "R"), "0.1"},
    };
    Check(cases);
}

// Digits are the shortest that read back as the same float. Widening to double first would break
// this: 0.1f would show 0.10000000149011612. The switch to scientific form comes earlier than for
// double: 1e8f is already 1E+08, while 16777216 fills its eight places and stays plain.
TEST(NumberFormat, DefaultTextOfFloatUsesFloatDigits) {
    const Case cases[] = {
        {"one tenth", ToString(0.1f), "0.1"},
        {"raw EEG value", ToString(-12.2f), "-12.2"},
        {"thirds", ToString(1.0f / 3.0f), "0.33333334"},
        {"seven integer digits", ToString(1234567.0f), "1234567"},
        {"eight digits, shortest", ToString(16777216.0f), "16777216"},
        {"past seven digits", ToString(123456789.0f), "1.2345679E+08"},
        {"power of ten", ToString(1e8f), "1E+08"},
        {"small", ToString(1e-05f), "1E-05"},
        {"max", ToString(std::numeric_limits<float>::max()), "3.4028235E+38"},
        {"lowest (waiting mark)", ToString(std::numeric_limits<float>::lowest()), "-3.4028235E+38"},
        {"integer part", ToString(2147483647.0f), "2.1474836E+09"},
    };
    Check(cases);
}

// Halves go away from zero here, unlike in Math::Round: 0.125 under N2 is 0.13, not 0.12. Rounding
// works on the shortest decimal digits, so 1.005 gives 1.01 although its binary value lies
// slightly below. A negative number that rounds to zero loses its sign, as -0.001 does. E writes
// at least three exponent digits and G at least two.
TEST(NumberFormat, StandardFormatsOfFloatingPoint) {
    const Case cases[] = {
        {"N2 groups", ToString(1234.567, "N2"), "1,234.57"},
        {"N2 small", ToString(0.5f, "N2"), "0.50"},
        {"N2 negative", ToString(-1234567.891, "N2"), "-1,234,567.89"},
        {"N2 half away from zero", ToString(0.125, "N2"), "0.13"},
        {"N2 negative half", ToString(-0.125, "N2"), "-0.13"},
        {"N2 decimal reading of 1.005", ToString(1.005, "N2"), "1.01"},
        {"N2 carry through nines", ToString(999.999, "N2"), "1,000.00"},
        {"N2 rounds to zero without sign", ToString(-0.001, "N2"), "0.00"},
        {"N0", ToString(2.5, "N0"), "3"},
        {"N default two", ToString(1e6, "N"), "1,000,000.00"},
        {"N3 tiny", ToString(0.0004, "N3"), "0.000"},
        {"N3 tiny rounding up", ToString(0.0005, "N3"), "0.001"},
        {"F1", ToString(2.25, "F1"), "2.3"},
        {"F0 big", ToString(1e20, "F0"), "100000000000000000000"},
        {"F2 default of F", ToString(3.0f, "F"), "3.00"},
        {"F3 float digits", ToString(0.1f, "F3"), "0.100"},
        {"F4 leading zeros", ToString(0.00123, "F4"), "0.0012"},
        {"P0 half", ToString(0.125, "P0"), "13%"},
        {"P1", ToString(0.5, "P1"), "50.0%"},
        {"P2 negative", ToString(-0.01234, "P2"), "-1.23%"},
        {"E", ToString(1234.5678, "E"), "1.234568E+003"},
        {"e2", ToString(-0.000123, "e2"), "-1.23e-004"},
        {"E0 of zero", ToString(0.0, "E0"), "0E+000"},
        {"G3", ToString(1234.5, "G3"), "1.23E+03"},
        {"G5", ToString(0.000123456, "G5"), "0.00012346"},
        {"C", ToString(1234.5, "C"), "$1,234.50"},
        {"C negative", ToString(-3.0, "C0"), "-$3"},
        {"D on a float keeps default text", ToString(2.5, "D2"), "2.5"},
        {"NaN ignores format", ToString(std::nan(""), "N2"), "NaN"},
    };
    Check(cases);
}

// D counts digits without the sign, so -5 under D2 is -05. X prints the bits of the argument's own
// type: a 16-bit -1 gives four F and an int gives eight, so widening the value first would change
// the text. The smallest int64 has a magnitude that int64 cannot hold, which rules out plain
// negation. A huge precision is cut to 999 digits, which keeps a format string from asking for a
// giant buffer.
TEST(NumberFormat, StandardFormatsOfIntegers) {
    const Case cases[] = {
        {"D2 pads", ToString(5, "D2"), "05"},
        {"D2 wider", ToString(123, "D2"), "123"},
        {"D2 negative", ToString(-5, "D2"), "-05"},
        {"D zero", ToString(0, "D"), "0"},
        {"D hours past 99", ToString(100, "D2"), "100"},
        {"N0 groups", ToString(1234567, "N0"), "1,234,567"},
        {"N2 of integer", ToString(-42, "N2"), "-42.00"},
        {"F1 of integer", ToString(7, "F1"), "7.0"},
        {"X", ToString(255, "X"), "FF"},
        {"x4", ToString(255, "x4"), "00ff"},
        {"X negative is two's complement of the type", ToString(std::int16_t{-1}, "X"), "FFFF"},
        {"X negative int", ToString(-1, "X"), "FFFFFFFF"},
        {"P0", ToString(1, "P0"), "100%"},
        {"G4 switches to exponent", ToString(1234567890, "G4"), "1.235E+09"},
        {"min int64", ToString(std::numeric_limits<std::int64_t>::min(), "N0"), "-9,223,372,036,854,775,808"},
        {"max uint64", ToString(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {"default", ToString(-17), "-17"},
        {"precision is bounded", std::to_string(ToString(5, "D999999999").size()), "999"},
    };
    Check(cases);
}

// Sections are split by semicolons into positive, negative and zero. The negative section gets the
// magnitude, so -5 under (0) reads (5) with no minus of its own. The zero section is chosen after
// rounding: 0.001 with one decimal becomes 0.0 and prints zero. An empty negative section falls
// back to the first one and the minus returns.
TEST(NumberFormat, CustomFormats) {
    // Each comma right after the last digit place divides by 1000, so 1234567 under 0,, is 1.23
    // and prints 1; a percent sign multiplies by 100 before rounding, 0.375 to 37.5 to 38. In the
    // degree row the literal is split before C, because C is a hex digit and would otherwise be
    // read as part of the \xB0 escape.
    const Case cases[] = {
        {"#0.0 kilohms", ToString(12345.0 / 1000.0, "#0.0"), "12.3"},
        {"#0.0 half away", ToString(0.25, "#0.0"), "0.3"},
        {"#0.0 zero", ToString(0.0, "#0.0"), "0.0"},
        {"#0.0 below one", ToString(0.04f, "#0.0"), "0.0"},
        {"#0.000 accel", ToString(-0.98765f, "#0.000"), "-0.988"},
        {"#0.000 pads", ToString(1.5f, "#0.000"), "1.500"},
        {"0.00 no groups", ToString(1234.5, "0.00"), "1234.50"},
        {"0.00 negative", ToString(-3.0, "0.00"), "-3.00"},
        {"0.00 rounds to zero", ToString(-0.004, "0.00"), "0.00"},
        {"0.# drops zero", ToString(2.0, "0.#"), "2"},
        {"0.# keeps digit", ToString(2.25, "0.#"), "2.3"},
        {"#,##0.00", ToString(1234567.891, "#,##0.00"), "1,234,567.89"},
        {"#,##0.00 small", ToString(5.0, "#,##0.00"), "5.00"},
        {"#,##0 negative", ToString(-1234, "#,##0"), "-1,234"},
        {"00 pads int", ToString(7, "00"), "07"},
        {"00 rounds", ToString(7.5, "00"), "08"},
        {"000 wider value", ToString(12345, "000"), "12345"},
        {"# of zero is empty", ToString(0, "#"), ""},
        {"#.## of 0.5", ToString(0.5, "#.##"), ".5"},
        {"percent", ToString(0.375, "0%"), "38%"},
        {"percent with decimals", ToString(0.12345, "0.0%"), "12.3%"},
        {"thousands scaling", ToString(1234567.0, "0,,"), "1"},
        {"sections", ToString(-5, "0;(0);zero"), "(5)"},
        {"zero section", ToString(0.0, "0.0;-0.0;zero"), "zero"},
        {"rounds into zero section", ToString(0.001, "0.0;-0.0;zero"), "zero"},
        {"empty negative section uses first", ToString(-5, "0;;z"), "-5"},
        {"quoted literal", ToString(12, "0 'kOhm'"), "12 kOhm"},
        {"escaped", ToString(12, "\\#0"), "#12"},
        {"literal text around", ToString(3.14159, "[0.00]"), "[3.14]"},
        {"scientific", ToString(12345.0, "0.0E+00"), "1.2E+04"},
        {"scientific negative exponent", ToString(0.00012, "0.00e0"), "1.20e-4"},
        {"integer with decimals", ToString(42, "0.00"), "42.00"},
        {"big float", ToString(123456789.0f, "0"), "123456790"},
        {"UTF-8 literal",
         ToString(5,
                  "0 \xC2\xB0"
                  "C"),
         "5 \xC2\xB0"
         "C"},
    };
    Check(cases);
}

// The finished text has 16 characters and fits well within the 64 reserved, so no append has a
// reason to reallocate.
TEST(NumberFormat, AppendNumberReusesTheBuffer) {
    std::string out;
    out.reserve(64);
    // Taken after reserve, which may itself move the storage.
    const auto* data = out.data();
    runtime::AppendNumber(out, 1234.567, "N2");
    out += ',';
    runtime::AppendNumber(out, 42);
    out += ',';
    runtime::AppendNumber(out, -1.5f);
    EXPECT_EQ(out, "1,234.57,42,-1.5");
    // An unchanged address shows that the numbers were written into the existing storage and not
    // into a new string that replaced it.
    EXPECT_EQ(out.data(), data);
}

// A bool converts to int without a cast, so it needs handling of its own to avoid printing 1 or 0.
TEST(NumberFormat, BoolText) {
    EXPECT_EQ(ToString(true), "True");
    EXPECT_EQ(ToString(false), "False");
}

}  // namespace
