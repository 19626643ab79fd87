/*
 * Shows how a Result carries either a value or the reason for a failure, through two small
 * functions that return one. The tests read both sides, move a value out, and confirm that reading
 * the side that is not there ends the process.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/Result.h"

namespace {

// Call it with digits or an empty text only: stoi throws on anything else, and no Result would
// come back.
runtime::Result<int> ParsePort(const std::string& text) {
    if (text.empty()) {
        return runtime::Error{"the port is empty"};
    }
    return std::stoi(text);
}

runtime::Result<void> Save(bool diskFull) {
    if (diskFull) {
        return runtime::Error{"no space left"};
    }
    return runtime::Ok();
}

TEST(Result, ValueOrReason) {
    const auto port = ParsePort("8080");
    ASSERT_TRUE(port);
    EXPECT_TRUE(port.has_value());
    EXPECT_EQ(*port, 8080);
    EXPECT_EQ(port.value_or(1), 8080);

    const auto missing = ParsePort("");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error(), "the port is empty");
    EXPECT_EQ(missing.value_or(1), 1);
}

TEST(Result, VoidResults) {
    EXPECT_TRUE(Save(false));
    const auto failed = Save(true);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "no space left");
    EXPECT_TRUE(runtime::Result<void>{});
}

TEST(Result, MoveOnlyValuesAndMemberAccess) {
    runtime::Result<std::unique_ptr<int>> owned{std::make_unique<int>(5)};
    ASSERT_TRUE(owned);
    // unique_ptr cannot be copied, so value() must be called on an rvalue to hand over ownership.
    std::unique_ptr<int> taken = std::move(owned).value();
    EXPECT_EQ(*taken, 5);

    runtime::Result<std::string> text{"abc"};  // converts from what the value type accepts
    EXPECT_EQ(text->size(), 3U);
    text->append("d");
    EXPECT_EQ(*text, "abcd");
}

TEST(ResultDeathTest, ReadingTheWrongSideStopsTheProgram) {
    // Runs each death test in a freshly started process instead of a plain fork, which matters
    // once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH((void)ParsePort("").value(), "value\\(\\) of a failed result \\(the port is empty\\)");
    EXPECT_DEATH((void)ParsePort("1").error(), "error\\(\\) of a successful result");
}

}  // namespace
