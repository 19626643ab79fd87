/*
 * Pins down helper functions for shrinking a list of values, formatting and parsing times and
 * numbers, checking email addresses, angle arithmetic, and copying, reparenting and deleting. The
 * tests up to the angle arithmetic are plain calls with fixed inputs and results; the last ones
 * use the engine fixture for game objects, a data folder and the log. The email domain fragment is
 * state shared by the tests, so the test that changes it puts it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "app/SystemHelper.h"
#include "app/Utils.h"
#include "engine/core/GameObject.h"
#include "engine/gui/RectTransform.h"
#include "tests/support/EngineTest.h"

namespace {

std::vector<float> Ramp(int count) {
    std::vector<float> values(static_cast<std::size_t>(count));
    std::iota(values.begin(), values.end(), 0.0F);
    return values;
}

// Both ends are kept as they are, and the values between are averaged in windows of ceil((102 - 2)
// / 10) = 10. The last input is set to 500 so that a mean of the final values cannot pass for it.
TEST(SystemHelperResampleTest, HundredAndTwoValuesToTenUseWindowsOfTen) {
    std::vector<float> input{Ramp(102)};
    input.back() = 500.0F;
    const std::vector<float> out{SystemHelper::ResampleValues(input, 10, 0)};
    ASSERT_EQ(out.size(), 10U);
    EXPECT_EQ(out.front(), 0.0F);
    EXPECT_EQ(out.back(), 500.0F);
    for (std::size_t i = 1; i + 1 < out.size(); ++i) {
        SCOPED_TRACE(i);
        // The mean of inputs 10i .. 10i + 9 of a ramp.
        EXPECT_FLOAT_EQ(out[i], 10.0F * static_cast<float>(i) + 4.5F);
    }
}

TEST(SystemHelperResampleTest, SignificantValueReplacesTheMeanOfItsWindowOnly) {
    std::vector<float> input{Ramp(102)};
    input[37] = 1000.0F;
    // Input 37 falls in the window 30 to 39, which gives out[3]; its plain mean would be 34.5. The
    // neighbours, 20 to 29 and 40 to 49, keep 24.5 and 44.5.
    const std::vector<float> out{SystemHelper::ResampleValues(input, 10, 37)};
    EXPECT_EQ(out[3], 1000.0F);
    EXPECT_FLOAT_EQ(out[2], 24.5F);
    EXPECT_FLOAT_EQ(out[4], 44.5F);
    // Index 0 is never "significant": the window keeps its mean.
    EXPECT_FLOAT_EQ(SystemHelper::ResampleValues(Ramp(102), 10, 0)[1], 14.5F);
}

TEST(SystemHelperResampleTest, SizesThatLeaveNothingToShrink) {
    static const struct {
        const char* name;
        int length;
        int newSize;
        std::size_t expected;
    } cases[]{
        {"as long as asked", 10, 10, 10},  {"shorter than asked", 5, 50, 5}, {"two values cannot shrink", 2, 1, 2},
        {"an odd window count", 23, 4, 4},  // window ceil(21/4) = 6, ceil(21/6) = 4 values
        {"no values asked", 10, 0, 0},     {"a negative size", 10, -3, 0},   {"empty input", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> input{Ramp(c.length)};
        const std::vector<float> out{SystemHelper::ResampleValues(input, c.newSize, 0)};
        EXPECT_EQ(out.size(), c.expected);
        // A list no longer than the asked size, or of just two values, has to come back unchanged,
        // not merely with the right length. The empty list falls under the first rule.
        if (c.newSize >= c.length || c.length == 2) {
            EXPECT_EQ(out, input);
        }
    }
}

// The fraction is rounded and the rounding carries: 9.999 s at two decimals becomes 10.00. The
// mm:ss form cuts the fraction off instead (125.9 gives 02:05) and has no hours, so an hour reads
// 60:00.
TEST(SystemHelperTextTest, ElapsedTimes) {
    EXPECT_EQ(SystemHelper::FormatTimeElapsed(9.999F, 2), "00:00:10.00");
    EXPECT_EQ(SystemHelper::FormatTimeElapsed(0.05F, 3), "00:00:00.050");
    EXPECT_EQ(SystemHelper::FormatTimeElapsed_mmss(125.9F), "02:05");
    EXPECT_EQ(SystemHelper::FormatTimeElapsed_mmss(3600.0F), "60:00");
}

TEST(SystemHelperTextTest, NumbersFromASeparatedText) {
    EXPECT_EQ(Utils::StringToDoubleArray("1.5,x,2", ','), (std::vector<double>{1.5, 2.0}));
    // With a semicolon as separator, the empty piece and "abc" are dropped, and the comma in "1,5"
    // counts as a group separator, so that piece reads as 15 and not as 1.5.
    const std::vector<double> mixed{Utils::StringToDoubleArray(" -3e2 ;;4;abc;1,5", ';')};
    // Pieces read with invariant rules: whitespace around, exponents and group separators are fine.
    EXPECT_EQ(mixed, (std::vector<double>{-300.0, 4.0, 15.0}));
    EXPECT_TRUE(Utils::StringToDoubleArray("", ',').empty());
}

TEST(SystemHelperTextTest, DateTimesRoundTripWithoutTimeZones) {
    const runtime::DateTime moment{2025, 3, 14, 9, 26, 53};
    EXPECT_EQ(SystemHelper::DateTimeToString(moment), "2025-03-14T09:26:53Z");
    EXPECT_EQ(SystemHelper::StringToDateTime("  2025-03-14T09:26:53Z \n"), moment);
    // Each text breaks the expected form in its own way: nothing at all, a space in place of the
    // T, a thirteenth month, a word, a missing Z. A failed read gives a default DateTime.
    static const char* const unreadable[]{"", "2025-03-14 09:26:53", "2025-13-14T09:26:53Z", "yesterday",
                                          "2025-03-14T09:26:53"};
    for (const char* text : unreadable) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SystemHelper::StringToDateTime(text), runtime::DateTime{});
    }
}

TEST(SystemHelperEmailTest, WellFormedAddressesAndTheMakersDomain) {
    static const struct {
        const char* email;
        bool valid;
    } cases[]{
        {"jane.doe@example.com", true},
        {"j@ex-ample.co.uk", true},
        {"a_b-c.d@mail_server.museum", true},
        {"1@23.io", true},
        {"jane@e.com", false},         // a label needs two characters
        {".jane@example.com", false},  // the local part starts with a letter or digit
        {"jane.@example.com", false},  // and ends with one
        {"jane@example.c", false},     // a top-level name of 2 to 9 letters
        {"jane@example.abcdefghij", false},
        {"jane@example.c0m", false},
        {"jane@-example.com", false},
        {"jane@example-.com", false},
        {"jane@example..com", false},
        {"jane@example.com ", false},
        {"jane@@example.com", false},
        {"jane@example.com\n", false},
        {"janeexample.com", false},
        {"", false},
        // The maker's own domain is accepted even when the address is not well formed.
        {"not an address@talvik.com!", true},
        {"x@talvik.com", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.email);
        EXPECT_EQ(SystemHelper::IsValidEmail(c.email), c.valid);
    }
}

TEST(SystemHelperEmailTest, TheDomainFragmentIsASetting) {
    // The fragment outlives the test, so it is saved first and restored at the end. A failed
    // EXPECT does not leave the test, so the restore still runs.
    const std::string saved{SystemHelper::MakerMailDomainFragment()};
    SystemHelper::SetMakerMailDomainFragment("@lab.internal");
    EXPECT_TRUE(SystemHelper::IsValidEmail("??@lab.internal"));
    EXPECT_FALSE(SystemHelper::IsValidEmail("??@talvik.com"));
    // An empty setting must not make every text an address.
    SystemHelper::SetMakerMailDomainFragment("");
    EXPECT_FALSE(SystemHelper::IsValidEmail("??"));
    EXPECT_TRUE(SystemHelper::IsValidEmail("a@bc.de"));
    SystemHelper::SetMakerMailDomainFragment(saved);
}

TEST(SystemHelperEmailTest, ALongHostileAddressIsCheckedQuickly) {
    // Nested repetitions make a backtracking matcher take exponential time on this text.
    const std::string hostile{std::string(50000, 'a') + "-@" + std::string(50000, 'b')};
    EXPECT_FALSE(SystemHelper::IsValidEmail(hostile));
}

// One full turn is added before the remainder by 360: -90 + 360 = 270, and 450 + 360 = 810 leaves
// 90. One turn is too little for -400, so a caller has to pass -360 or more to get a result from 0
// up.
TEST(SystemHelperMathTest, AnglesAndInterpolation) {
    EXPECT_FLOAT_EQ(SystemHelper::ConvertToPositiveAngle(-90.0F), 270.0F);
    EXPECT_FLOAT_EQ(SystemHelper::ConvertToPositiveAngle(450.0F), 90.0F);
    // The remainder keeps the sign of a dividend that stays negative.
    EXPECT_FLOAT_EQ(SystemHelper::ConvertToPositiveAngle(-400.0F), -40.0F);
    EXPECT_FLOAT_EQ(SystemHelper::LerpWithoutClamp(2.0F, 4.0F, 1.5F), 5.0F);
    EXPECT_FLOAT_EQ(SystemHelper::LerpWithoutClamp(2.0F, 4.0F, -1.0F), 0.0F);
}

struct Record {
    int count{0};
    std::vector<float> values;
    std::string label;
};
// DeepClone goes through JSON, so a new field of Record has to be listed here to be copied.
RUNTIME_JSON_RECORD(Record, count, values, label)

class SystemHelperObjectsTest : public testsupport::EngineTest {};

TEST_F(SystemHelperObjectsTest, DeepCloneCopiesThroughJson) {
    // Quotes in the label need escaping in JSON, and 0.1 has no exact binary form, so both show
    // whether the text form loses anything.
    const Record original{3, {0.1F, 2.5F}, "a \"b\""};
    const auto copy = SystemHelper::DeepClone(original);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->count, 3);
    EXPECT_EQ(copy->values, original.values);
    EXPECT_EQ(copy->label, original.label);
}

TEST_F(SystemHelperObjectsTest, TryChangeParentMovesAndResetsScaleOnlyWhenTheParentDiffers) {
    engine::GameObject* a{engine::GameObject::Create("A")};
    engine::GameObject* b{engine::GameObject::Create("B")};
    engine::GameObject* child{engine::GameObject::Create("Child", a)};
    auto* rect = child->AddComponent<engine::RectTransform>();
    rect->localScale = engine::Vector3{0.5F, 0.5F, 0.5F};
    SystemHelper::TryChangeParent(*child, a);
    EXPECT_FLOAT_EQ(rect->localScale.x, 0.5F);
    SystemHelper::TryChangeParent(*child, b);
    EXPECT_EQ(child->parent(), b);
    EXPECT_FLOAT_EQ(rect->localScale.x, 1.0F);
    EXPECT_FLOAT_EQ(rect->localScale.z, 1.0F);
}

TEST_F(SystemHelperObjectsTest, DeleteFileRemovesAndToleratesAMissingFile) {
    const std::filesystem::path file{dataDir() / "gone.txt"};
    // The temporary stream is closed at the end of the statement, so the file is not open when it
    // is deleted.
    std::ofstream{file} << "x";
    SystemHelper::DeleteFile(file.string());
    EXPECT_FALSE(std::filesystem::exists(file));
    SystemHelper::DeleteFile(file.string());
    EXPECT_FALSE(log().Has("Cannot delete " + file.string()));
}

}  // namespace
