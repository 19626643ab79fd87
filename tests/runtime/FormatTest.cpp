/*
 * Checks the composite formatter, which replaces numbered items in a text with its arguments. An
 * item may carry a width and a format, and the tests go through both, through the kinds of
 * argument accepted, and through items that cannot be filled. The small types declared first stand
 * for user types that supply their own text. Tables hold the finished strings, so formatting
 * happens while a table is built and the loop only compares.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "runtime/Format.h"

namespace {

// Offers only the plain ToString, which itself calls the formatter, so formatting one of these
// nests one call in another.
struct Celsius {
    double degrees{0};
    [[nodiscard]] std::string ToString() const { return runtime::Format("{0} C", degrees); }
};

// Behaves like an IFormattable: the item's format reaches it.
struct Stamp {
    [[nodiscard]] std::string ToString() const { return "default"; }
    [[nodiscard]] std::string ToString(std::string_view format) const { return "fmt[" + std::string{format} + "]"; }
};

enum class Mode { Fast, Slow };
// Lives in the namespace of the enum, where argument-dependent lookup finds it from inside the
// formatter.
std::string ToString(Mode mode) { return mode == Mode::Fast ? "Fast" : "Slow"; }

TEST(Format, CompositeItems) {
    EXPECT_EQ(runtime::Format("Cannot set scanning to {0}. Bluetooth is {1}", true, "off"),
              "Cannot set scanning to True. Bluetooth is off");
    EXPECT_EQ(runtime::Format("{0:D2}:{1:D2}:{2:D2}", 1, 2, 30), "01:02:30");
    EXPECT_EQ(runtime::Format("{1}{0}{1}", 'a', std::string{"b"}), "bab");
    // Doubled braces stand for one literal brace. In the first group the outer pairs become { and
    // }, and the inner {0} is filled, giving {5}.
    EXPECT_EQ(runtime::Format("{{{0}}} {{}}", 5), "{5} {}");
    EXPECT_EQ(runtime::Format("no items"), "no items");
    // N2 puts in group separators; the digit patterns do not. All of them round, so 1234.567
    // becomes 1234.57 or 1234.6.
    EXPECT_EQ(runtime::Format("{0:N2} {0:0.00} {0:#0.0}", 1234.567), "1,234.57 1234.57 1234.6");
    EXPECT_EQ(runtime::Format("attention_out_{0}_{1}.csv", 3, 17), "attention_out_3_17.csv");
}

// A positive width pads on the left, a negative one on the right, and longer text is not cut. The
// width counts UTF-16 units: in the last row the two-byte character is one unit and the four-byte
// one is two, so a width of 4 adds one space.
TEST(Format, Alignment) {
    static const struct {
        const char* name;
        std::string got;
        const char* want;
    } cases[] = {
        {"right", runtime::Format("[{0,5}]", 42), "[   42]"},
        {"left", runtime::Format("[{0,-5}]", 42), "[42   ]"},
        {"with format", runtime::Format("[{0,8:N1}]", 1234.56), "[ 1,234.6]"},
        {"narrower than text", runtime::Format("[{0,2}]", "abcdef"), "[abcdef]"},
        {"spaces around", runtime::Format("[{0 , -3 }]", "x"), "[x  ]"},
        {"counts UTF-16 units", runtime::Format("[{0,4}]", "\xC5\x91\xF0\x9F\x98\x80"), "[ \xC5\x91\xF0\x9F\x98\x80]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}

// A float is written with the shortest digits that identify it as a float. Widening it to double
// first exposes the error, as 0.10000000149011612 shows. A one-byte unsigned integer prints as a
// number, a char as a character, and a null text pointer as nothing.
TEST(Format, ArgumentKinds) {
    const char* nullText{nullptr};
    const std::string_view view{"view"};
    static const struct {
        const char* name;
        std::string got;
        const char* want;
    } cases[] = {
        {"bools", runtime::Format("{0} {1}", true, false), "True False"},
        {"float keeps float digits", runtime::Format("{0}", 0.1f), "0.1"},
        {"double", runtime::Format("{0}", 0.1), "0.1"},
        {"float widened would differ", runtime::Format("{0}", static_cast<double>(0.1f)), "0.10000000149011612"},
        {"small double", runtime::Format("{0}", 1e-05), "1E-05"},
        {"large float", runtime::Format("{0}", 123456789.0f), "1.2345679E+08"},
        {"int64 extremes",
         runtime::Format("{0} {1}", std::numeric_limits<std::int64_t>::min(),
                         std::numeric_limits<std::uint64_t>::max()),
         "-9223372036854775808 18446744073709551615"},
        {"bytes are numbers", runtime::Format("{0}", std::uint8_t{200}), "200"},
        {"char is a character", runtime::Format("{0}", 'x'), "x"},
        {"null text", runtime::Format("[{0}]", nullText), "[]"},
        {"string_view", runtime::Format("{0}", view), "view"},
        {"ToString member", runtime::Format("{0}", Celsius{21.5}), "21.5 C"},
        {"format reaches the object", runtime::Format("{0} {0:yyyy}", Stamp{}), "default fmt[yyyy]"},
        {"free ToString", runtime::Format("{0}/{1}", Mode::Fast, Mode::Slow), "Fast/Slow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}

// An item that cannot be filled is copied as it stands and the call does not fail, so the mistake
// shows in the output. In the last row the valid item after the stray brace is still replaced.
TEST(Format, MalformedItemsStayVisible) {
    static const struct {
        const char* name;
        std::string got;
        const char* want;
    } cases[] = {
        {"index without argument", runtime::Format("a {1} b", 1), "a {1} b"},
        {"not a number", runtime::Format("a {x} b", 1), "a {x} b"},
        {"unclosed", runtime::Format("a {0", 1), "a {0"},
        {"lone closing brace", runtime::Format("a } b {0}", 1), "a } b 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(Format, FormatToAppendsToTheBuffer) {
    std::string buffer{"x="};
    // What the buffer already holds is kept. 2.25 is an exact tie and rounds away from zero to
    // 2.3.
    runtime::FormatTo(buffer, "{0:F1}", 2.25);
    EXPECT_EQ(buffer, "x=2.3");
}

}  // namespace
