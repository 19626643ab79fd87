/*
 * Checks that RegexMatches returns the whole text of each successive match, not its capture
 * groups, and how the search moves on after an empty match.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "runtime/Regex.h"

namespace {

using Fields = std::vector<std::string>;

TEST(Regex, MatchesLikeTheClassLibrary) {
    // A field begins at the start of the line or at a comma, and is either quoted, with inner
    // quotes doubled, or a run without commas. The comma belongs to the match, which is why later
    // fields keep it in front.
    const std::regex csvField{R"((?:^|,)("(?:[^"]+|"")*"|[^,]*))"};
    static const struct {
        const char* line;
        Fields want;
    } cases[] = {
        {"key,text", {"key", ",text"}},
        {"key,\"a, b\",x", {"key", ",\"a, b\"", ",x"}},
        {"key,\"say \"\"hi\"\"\"", {"key", ",\"say \"\"hi\"\"\""}},
        {"key,", {"key", ","}},
        {"key,,x", {"key", ",", ",x"}},
        {"", {""}},
        // An empty first field is an empty match; the search then moves one character on, past the comma.
        {",x", {""}},
        {"key,text\r", {"key", ",text\r"}},
        {"k\xC3\xA9y,\xE4\xB8\xAD", {"k\xC3\xA9y", ",\xE4\xB8\xAD"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(runtime::RegexMatches(c.line, csvField), c.want);
    }
}

// An empty match is also found at the end, so ab gives three. The two-byte letter gives two and
// not three, since the step covers a whole character.
TEST(Regex, EmptyMatchesStepOneCharacter) {
    EXPECT_EQ(runtime::RegexMatches("ab", std::regex{"x*"}), (Fields{"", "", ""}));
    EXPECT_EQ(runtime::RegexMatches("\xC3\xA9", std::regex{"x*"}), (Fields{"", ""}));
    EXPECT_EQ(runtime::RegexMatches("a1b22", std::regex{"[0-9]+"}), (Fields{"1", "22"}));
    EXPECT_EQ(runtime::RegexMatches("aaa", std::regex{"^a"}), (Fields{"a"}));
    EXPECT_TRUE(runtime::RegexMatches("abc", std::regex{"z"}).empty());
}

}  // namespace
