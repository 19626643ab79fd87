/*
 * Checks the dump that appends blocks of samples to a CSV file, one row per block. Line formats a
 * row, PathFor gives the file's place under the data folder, and Append creates the folder, writes
 * the row and returns either the path or an error. LongTimeText produces the time text that starts
 * a row.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "manager/EEGFileDump.h"
#include "tests/support/ReadFile.h"

namespace {

using testsupport::ReadFile;

TEST(EEGFileDump, PathIsTheAppFolderOfTheDataFolder) {
    EXPECT_EQ(EEGFileDump::PathFor("/data/kelvara"), "/data/kelvara/App/eeg.csv");
}

TEST(EEGFileDump, LineIsTimeThenEveryValueFollowedByAComma) {
    const std::vector<float> block{1.5F, -0.25F, 100.0F, 0.1F};
    // Values are written in their short form, 100 rather than 100.0, and the last one also gets a
    // comma before the line break.
    EXPECT_EQ(EEGFileDump::Line("1:02:03 PM", block), "1:02:03 PM,1.5,-0.25,100,0.1,\n");
}

TEST(EEGFileDump, CreatesTheFolderAndAppendsRowByRow) {
    const auto root = std::filesystem::temp_directory_path() /
                      ("kelvara-eegdump-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // The seed in the name can repeat between runs, and rows left by an earlier run would stay in
    // front of the new ones.
    std::filesystem::remove_all(root);
    const std::vector<float> first{1.0F, 2.0F};
    const std::vector<float> second{3.0F};
    auto a = EEGFileDump::Append(root.string(), "9:00:00 AM", first);
    auto b = EEGFileDump::Append(root.string(), "9:00:01 AM", second);
    ASSERT_TRUE(a.has_value()) << a.error();
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(*a, (root / "App" / "eeg.csv").string());
    EXPECT_EQ(ReadFile(*a), "9:00:00 AM,1,2,\n9:00:01 AM,3,\n");
    std::filesystem::remove_all(root);
}

TEST(EEGFileDump, ReportsAFolderItCannotCreate) {
    const auto root = std::filesystem::temp_directory_path() / "kelvara-eegdump-blocked";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    // A regular file named App occupies the folder's place, so the folder cannot be created and
    // Append has to return an error.
    std::ofstream{root / "App"} << "a file where the folder should be";
    const std::vector<float> block{1.0F};
    const auto result = EEGFileDump::Append(root.string(), "9:00:00 AM", block);
    EXPECT_FALSE(result.has_value());
    std::filesystem::remove_all(root);
}

}  // namespace

namespace {

TEST(EEGFileDump, LongTimeTextIsTwelveHourWithoutLeadingZero) {
    using namespace std::chrono;
    // Hour 0 becomes 12 AM, 12 stays 12 PM and 23 becomes 11 PM. Minutes and seconds keep two
    // digits.
    static const struct {
        int hour, minute, second;
        const char* text;
    } cases[] = {
        {0, 5, 9, "12:05:09 AM"},
        {9, 0, 0, "9:00:00 AM"},
        {12, 30, 0, "12:30:00 PM"},
        {23, 59, 59, "11:59:59 PM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The extra 700 milliseconds show that fractions are cut off and not rounded: 23:59:59.7
        // stays 11:59:59 PM.
        const system_clock::time_point t =
            sys_days{2026y / 12 / 22} + hours{c.hour} + minutes{c.minute} + seconds{c.second} + milliseconds{700};
        EXPECT_EQ(EEGFileDump::LongTimeText(t), c.text);
    }
}

}  // namespace
