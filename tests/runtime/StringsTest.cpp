/*
 * Exercises text helpers that keep strings in UTF-8 but measure and index them in UTF-16 code
 * units. Lengths, substring positions, search results and pad widths all follow that count, so an
 * emoji of four bytes counts as two. The tests go from measuring and comparing through searching,
 * case change, trimming and splitting to joining and replacing, and end with the conversions
 * between the two encodings. Non-ASCII input is written as byte escapes, which keeps it
 * independent of the source encoding.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "runtime/Strings.h"
#include "runtime/UnicodeCase.h"
#include "runtime/Utf8.h"

namespace {

using runtime::StringComparison;
using runtime::StringSplitOptions;
using Parts = std::vector<std::string>;

// Texts used below, spelled out in UTF-8.
constexpr const char* Emoji{"\xF0\x9F\x98\x80"};  // U+1F600, two UTF-16 units
constexpr const char* OoDouble{"\xC5\x91"};       // o with double acute
constexpr const char* OoDoubleUpper{"\xC5\x90"};

// The mixed text has 8 bytes but 1 + 1 + 2 + 1 = 5 units. Position 2 is therefore the start of the
// emoji, and two units from there take it whole. A start past the end gives an empty text, and a
// length that is too large stops at the end.
TEST(Strings, Utf16LengthAndSubstring) {
    const std::string mixed = std::string{"a"} + OoDouble + Emoji + "b";
    EXPECT_EQ(runtime::Utf16Length(""), 0U);
    EXPECT_EQ(runtime::Utf16Length("abc"), 3U);
    EXPECT_EQ(runtime::Utf16Length(mixed), 5U);
    EXPECT_EQ(runtime::Utf16Length("\xE4\xB8\xAD\xE6\x96\x87"), 2U);  // two CJK characters
    EXPECT_EQ(runtime::Utf16Length("\xFF\x80"), 2U);                  // malformed bytes count one each

    EXPECT_EQ(runtime::Substring(mixed, 1), std::string{OoDouble} + Emoji + "b");
    EXPECT_EQ(runtime::Substring(mixed, 2, 2), Emoji);
    EXPECT_EQ(runtime::Substring(mixed, 4), "b");
    EXPECT_EQ(runtime::Substring(mixed, 9), "");
    EXPECT_EQ(runtime::Substring("abcdef", 2, 100), "cdef");
}

// Ordinal order follows UTF-16 units, not bytes. The emoji starts with unit D83D, which is below
// FF21, yet its first byte F0 is above EF, so a byte comparison would turn the last row round.
// Ignoring case maps characters one to one, which is why sharp s does not equal SS.
TEST(Strings, OrdinalAndIgnoreCaseComparison) {
    static const struct {
        const char* a;
        const char* b;
        int ordinal;
        bool equalIgnoringCase;
    } cases[] = {
        {"abc", "abc", 0, true},
        {"abc", "ABC", 1, true},
        {"AA:BB:cc", "aa:bb:CC", -1, true},
        {"abc", "abcd", -1, false},
        {"", "", 0, true},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", 1, true},  // été / ÉTÉ
        {"stra\xC3\x9F"
         "e",
         "STRASSE", 1, false},                                              // ß has no one-to-one upper case
        {"\xD0\xBF\xD1\x80\xD0\xB8", "\xD0\x9F\xD0\xA0\xD0\x98", 1, true},  // при / ПРИ
        // UTF-16 order puts supplementary characters before U+E000..U+FFFF.
        {Emoji, "\xEF\xBC\xA1", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string{c.a} + " vs " + c.b);
        const int got = runtime::CompareOrdinal(c.a, c.b);
        // Reduces the result to -1, 0 or 1, so the table depends on the sign alone and not on the
        // size of the difference.
        EXPECT_EQ((got > 0) - (got < 0), c.ordinal);
        EXPECT_EQ(runtime::EqualsIgnoreCase(c.a, c.b), c.equalIgnoringCase);
        EXPECT_EQ(runtime::Equals(c.a, c.b), c.ordinal == 0);
        EXPECT_EQ(runtime::Equals(c.a, c.b, StringComparison::OrdinalIgnoreCase), c.equalIgnoringCase);
    }
    // Case decides the order here: by plain code, a (97) would come after B (66).
    EXPECT_EQ(runtime::CompareOrdinalIgnoreCase("apple", "BANANA"), -1);
}

// The emoji in front shifts each position by two units: World begins at 2 + 6 = 8, whereas a byte
// count would say 10. The lookups with a start position still return an index from the beginning
// of the text, so the o found from 7 onwards is at 9.
TEST(Strings, SearchingIsOrdinalAndCountsUtf16Units) {
    const std::string text = std::string{Emoji} + "Hello World";
    EXPECT_TRUE(runtime::StartsWith("HBX DLL: x", "HBX DLL"));
    EXPECT_FALSE(runtime::StartsWith("hbx dll: x", "HBX DLL"));
    EXPECT_TRUE(runtime::StartsWith("hbx dll: x", "HBX DLL", StringComparison::OrdinalIgnoreCase));
    EXPECT_TRUE(runtime::EndsWith("x_Session.csv", "_Session.csv"));
    EXPECT_TRUE(runtime::EndsWith("X_SESSION.CSV", "_session.csv", StringComparison::OrdinalIgnoreCase));
    EXPECT_TRUE(runtime::Contains("Kelvara 2", "2"));
    EXPECT_TRUE(runtime::Contains("Kelvara 2", '2'));
    EXPECT_FALSE(runtime::Contains("Kelvara", "kel"));
    EXPECT_TRUE(runtime::Contains("Kelvara", "kEL", StringComparison::OrdinalIgnoreCase));
    EXPECT_EQ(runtime::IndexOf(text, "World"), 8);
    EXPECT_EQ(runtime::IndexOf(text, 'o'), 6);
    EXPECT_EQ(runtime::IndexOf(text, 'o', 7), 9);
    EXPECT_EQ(runtime::IndexOf(text, "world", 0, StringComparison::OrdinalIgnoreCase), 8);
    EXPECT_EQ(runtime::IndexOf(text, "missing"), -1);
    // An empty search text matches at once, at the start position.
    EXPECT_EQ(runtime::IndexOf(text, "", 3), 3);
    EXPECT_EQ(runtime::LastIndexOf(text, 'o'), 9);
    EXPECT_EQ(runtime::LastIndexOf("a_b_c", "_"), 3);
    EXPECT_EQ(runtime::LastIndexOf("abc", "z"), -1);
}

// Rows in the first table must convert both ways, so each character in them needs an upper and a
// lower form that point back at each other. The mapping does not depend on a language setting.
TEST(Strings, UpperAndLowerCaseWithInvariantRules) {
    static const struct {
        const char* name;
        const char* lower;
        const char* upper;
    } roundTrips[] = {
        {"ASCII", "popup_quit 12", "POPUP_QUIT 12"},
        {"Hungarian", "\xC5\x91r\xC3\xBCl\xC5\xB1", "\xC5\x90R\xC3\x9CL\xC5\xB0"},   // őrülű
        {"Polish", "\xC5\xBC\xC3\xB3\xC5\x82w", "\xC5\xBB\xC3\x93\xC5\x81W"},        // żółw
        {"German umlauts", "\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\x84\xC3\x96\xC3\x9C"},  // äöü
        {"Spanish", "a\xC3\xB1o", "A\xC3\x91O"},                                     // año
        {"Greek", "\xCE\xB1\xCE\xB2\xCE\xB3", "\xCE\x91\xCE\x92\xCE\x93"},           // αβγ
        {"Greek accented", "\xCE\xAC\xCF\x8E", "\xCE\x86\xCE\x8F"},                  // άώ
        {"Cyrillic", "\xD0\xB6\xD1\x91\xD1\x8F", "\xD0\x96\xD0\x81\xD0\xAF"},        // жёя
        {"Vietnamese", "\xC6\xA1\xC6\xB0\xC4\x91\xE1\xBA\xA1\xE1\xBB\x87",           // ơưđạệ
         "\xC6\xA0\xC6\xAF\xC4\x90\xE1\xBA\xA0\xE1\xBB\x86"},
        {"Turkish letters", "\xC3\xA7\xC4\x9F\xC5\x9F", "\xC3\x87\xC4\x9E\xC5\x9E"},  // çğş
        {"Latin-1 y diaeresis", "\xC3\xBF", "\xC5\xB8"},                              // ÿ Ÿ
        {"full width", "\xEF\xBD\x81", "\xEF\xBC\xA1"},
    };
    for (const auto& c : roundTrips) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runtime::ToUpperInvariant(c.lower), c.upper);
        EXPECT_EQ(runtime::ToLowerInvariant(c.upper), c.lower);
    }

    // These change in one direction only. Final sigma and the micro sign become Greek capitals
    // whose lower case is a different character, so testing the way back would fail. Sharp s has
    // no single capital to map to and stays, and a malformed byte is replaced, which makes the
    // text two bytes longer.
    static const struct {
        const char* name;
        const char* text;
        const char* upper;
    } oneWay[] = {
        {"sharp s stays",
         "stra\xC3\x9F"
         "e",
         "STRA\xC3\x9F"
         "E"},
        {"i has no Turkish rule", "i", "I"},
        {"dotless i keeps its form", "\xC4\xB1", "\xC4\xB1"},
        {"final sigma", "\xCF\x82", "\xCE\xA3"},
        {"micro sign", "\xC2\xB5", "\xCE\x9C"},
        {"CJK, Thai and Hangul pass", "\xE4\xB8\xAD\xE0\xB8\x81\xED\x95\x9C", "\xE4\xB8\xAD\xE0\xB8\x81\xED\x95\x9C"},
        {"emoji pass", Emoji, Emoji},
        {"malformed byte becomes U+FFFD", "a\xFF", "A\xEF\xBF\xBD"},
    };
    for (const auto& c : oneWay) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runtime::ToUpperInvariant(c.text), c.upper);
    }
    EXPECT_EQ(runtime::ToLowerInvariant("\xC4\xB0"), "\xC4\xB0");      // dotted capital I keeps its form
    // The capital sharp s does have a lower form, although the small one is left alone when going
    // up.
    EXPECT_EQ(runtime::ToLowerInvariant("\xE1\xBA\x9E"), "\xC3\x9F");  // capital sharp s
    EXPECT_EQ(runtime::ToUpperInvariant(OoDouble), OoDoubleUpper);
    // The overload for a single code point. U+01C4, U+01C5 and U+01C6 are the capital, title and
    // small forms of one letter, and the title form must also go down to the small one.
    EXPECT_EQ(runtime::ToUpperInvariant(U'\u01C6'), U'\u01C4');
    EXPECT_EQ(runtime::ToLowerInvariant(U'\u01C5'), U'\u01C6');
}

// Whitespace is judged per character, so the two-byte no-break space and the three-byte
// ideographic space are removed whole. Whitespace inside the text stays.
TEST(Strings, WhitespaceAndTrimming) {
    static const struct {
        const char* name;
        const char* text;
        const char* trim;
        const char* trimStart;
        const char* trimEnd;
    } cases[] = {
        {"ASCII", " \t a b \r\n", "a b", "a b \r\n", " \t a b"},
        {"no-break and ideographic spaces", "\xC2\xA0x\xE3\x80\x80", "x", "x\xE3\x80\x80", "\xC2\xA0x"},
        {"zero-width space is not whitespace", "\xE2\x80\x8Bx", "\xE2\x80\x8Bx", "\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},
        {"all whitespace", " \n ", "", "", ""},
        {"empty", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runtime::Trim(c.text), c.trim);
        EXPECT_EQ(runtime::TrimStart(c.text), c.trimStart);
        EXPECT_EQ(runtime::TrimEnd(c.text), c.trimEnd);
    }
    // The second argument is a set of characters, not a prefix or suffix: any mix and number of
    // them is removed from the ends, up to the first character outside the set.
    EXPECT_EQ(runtime::Trim("\"\"quoted\"", "\""), "quoted");
    EXPECT_EQ(runtime::TrimStart("  \"x\"", "\" "), "x\"");
    EXPECT_EQ(runtime::TrimEnd("x,,;", ",;"), "x");
    // The set may hold characters beyond ASCII; the two curly quotes here take three bytes each.
    EXPECT_EQ(runtime::Trim("\xE2\x80\x9Cx\xE2\x80\x9D", "\xE2\x80\x9C\xE2\x80\x9D"), "x");
    EXPECT_TRUE(runtime::IsNullOrEmpty(""));
    EXPECT_FALSE(runtime::IsNullOrEmpty(" "));
    // The last three bytes are U+2028, the line separator, which counts as whitespace.
    EXPECT_TRUE(runtime::IsNullOrWhiteSpace(" \t\xE2\x80\xA8"));
    EXPECT_FALSE(runtime::IsNullOrWhiteSpace(" x "));
    // U+0085, the next-line control, is whitespace, but U+FEFF, the byte order mark, is not.
    EXPECT_TRUE(runtime::IsWhiteSpace(U'\u0085'));
    EXPECT_FALSE(runtime::IsWhiteSpace(U'\uFEFF'));
}

// Without options, n separators give n + 1 parts, so an empty text is still one empty part; only
// removing empty entries can give none. With both options, trimming must come first: the blank
// between the commas of a, ,b is empty only once trimmed. An empty separator splits nothing.
TEST(Strings, Split) {
    static const struct {
        const char* name;
        Parts got;
        Parts want;
    } cases[] = {
        {"empty parts kept", runtime::Split("a,,b", ','), {"a", "", "b"}},
        {"empty text is one part", runtime::Split("", ','), {""}},
        {"separator at the ends", runtime::Split(",a,", ','), {"", "a", ""}},
        {"remove empty", runtime::Split("a,,b,", ',', StringSplitOptions::RemoveEmptyEntries), {"a", "b"}},
        {"remove empty of empty text", runtime::Split("", ',', StringSplitOptions::RemoveEmptyEntries), {}},
        {"trim entries", runtime::Split(" a , b ", ',', StringSplitOptions::TrimEntries), {"a", "b"}},
        {"trim and remove",
         runtime::Split("a, ,b", ',', StringSplitOptions::TrimEntries | StringSplitOptions::RemoveEmptyEntries),
         {"a", "b"}},
        {"Magene data", runtime::Split("1.5>20> 300 >4", '>'), {"1.5", "20", " 300 ", "4"}},
        {"address tag", runtime::Split("AA:BB_tag_x", '_'), {"AA:BB", "tag", "x"}},
        {"CR stays in the last field", runtime::Split("a;b\r", ';'), {"a", "b\r"}},
        {"string separator", runtime::Split("a || b||c", std::string_view{"||"}), {"a ", " b", "c"}},
        {"empty string separator", runtime::Split("abc", std::string_view{}), {"abc"}},
        {"any of", runtime::SplitAny("a,b;c", ",;"), {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }

    // Views point into the text that was split and must not outlive it; a string literal lasts for
    // the whole run.
    std::vector<std::string_view> views;
    runtime::SplitViews("x,,y", ',', views);
    EXPECT_EQ(views, (std::vector<std::string_view>{"x", "", "y"}));
    // Reuses the vector that still holds three views. Exactly two are expected, so the call must
    // replace the old content and not append to it.
    runtime::SplitViews("x,,y", ',', views, StringSplitOptions::RemoveEmptyEntries);
    EXPECT_EQ(views, (std::vector<std::string_view>{"x", "y"}));
}

// The separator goes between items only, so one item gets none.
TEST(Strings, JoinReplaceAndPad) {
    EXPECT_EQ(runtime::Join(",", std::vector<std::string>{"a", "b", "c"}), "a,b,c");
    EXPECT_EQ(runtime::Join(", ", std::array<const char*, 1>{"one"}), "one");
    EXPECT_EQ(runtime::Join(",", std::vector<std::string_view>{}), "");
    EXPECT_EQ(runtime::Replace("nan,1,nan", "nan", "0"), "0,1,0");
    EXPECT_EQ(runtime::Replace("x_Session.csv", "_Session", "_RawEEG_File2"), "x_RawEEG_File2.csv");
    // Matches are taken from the left and do not overlap: the first two letters become b and the
    // third is left over.
    EXPECT_EQ(runtime::Replace("aaa", "aa", "b"), "ba");
    // An empty search text changes nothing; it does not match between the letters.
    EXPECT_EQ(runtime::Replace("abc", "", "x"), "abc");
    EXPECT_EQ(runtime::Replace("00:01:05", ':', '-'), "00-01-05");
    EXPECT_EQ(runtime::PadLeft("7", 3, '0'), "007");
    EXPECT_EQ(runtime::PadRight("ab", 4), "ab  ");
    // A width below the length never cuts the text.
    EXPECT_EQ(runtime::PadLeft("abcd", 2), "abcd");
    // The emoji already fills two of the three units, so one space is added.
    EXPECT_EQ(runtime::PadLeft(Emoji, 3), std::string{" "} + Emoji);
}

TEST(Utf8, ConversionsToAndFromUtf16) {
    const std::string text = std::string{"A"} + OoDouble + Emoji;
    const std::u16string units = runtime::ToUtf16(text);
    EXPECT_EQ(units, (std::u16string{u'A', u'\u0151', char16_t{0xD83D}, char16_t{0xDE00}}));
    EXPECT_EQ(runtime::FromUtf16(units), text);
    // A high surrogate without its partner is replaced alone, and the x after it is kept.
    EXPECT_EQ(runtime::FromUtf16(std::u16string{char16_t{0xD800}, u'x'}), "\xEF\xBF\xBDx");
    // The length is given because the text holds zero bytes, at which a plain literal would end.
    // Bytes 51 01 form 0x0151, and the seventh byte has no partner and is dropped.
    EXPECT_EQ(runtime::FromUtf16LittleEndianBytes(std::string_view{"H\0i\0\x51\x01!", 7}), "Hi\xC5\x91");
    // Malformed input yields one replacement for each byte here, two in this line and three in the
    // next.
    EXPECT_EQ(runtime::ToUtf16("\xC0\xAF"), (std::u16string{char16_t{0xFFFD}, char16_t{0xFFFD}}));  // over-long
    EXPECT_EQ(runtime::ToUtf16("\xED\xA0\x80"), std::u16string(3, char16_t{0xFFFD}));               // encoded surrogate
    std::string out;
    // The highest code point there is, which takes the full four bytes.
    runtime::AppendUtf8(out, U'\U0010FFFF');
    EXPECT_EQ(out, "\xF4\x8F\xBF\xBF");
}

}  // namespace
