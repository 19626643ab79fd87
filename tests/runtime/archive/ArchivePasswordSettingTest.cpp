/*
 * Checks which password ArchivePasswordSetting::Load settles on for a given folder. A usable text
 * in archive-settings.json wins; without one the built-in password is returned. The problem string
 * separates the two reasons for that default: it stays empty when the setting is merely absent and
 * is filled when the file or its value cannot be used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/archive/ArchivePasswordSetting.h"
#include "tests/support/EngineTest.h"

namespace runtime::archive {
namespace {

namespace fs = std::filesystem;

TEST(ArchivePasswordSettingTest, DefaultOverrideAndBrokenFiles) {
    const testsupport::TempDir temp;
    const fs::path& dir{temp.path()};
    static const struct {
        const char* name;
        const char* file;  // nullptr: no settings file
        const char* password;
        bool problem;
    } cases[] = {
        {"no settings file", nullptr, "Qorvintapule", false},
        {"overridden", R"({"archivePassword":"s3cr3t-value"})", "s3cr3t-value", false},
        {"other settings only", R"({"apiLevel":33})", "Qorvintapule", false},
        {"not JSON", "archivePassword=s3cr3t-value", "Qorvintapule", true},
        {"not a text", R"({"archivePassword":12})", "Qorvintapule", true},
        {"empty text", R"({"archivePassword":""})", "Qorvintapule", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous row's file, so that a row with nullptr really runs without one;
        // removing an absent file is no error.
        fs::remove(dir / "archive-settings.json");
        if (c.file != nullptr) {
            std::ofstream{dir / "archive-settings.json"} << c.file;
        }
        std::string problem;
        EXPECT_EQ(ArchivePasswordSetting::Load(dir.string(), &problem), c.password);
        EXPECT_EQ(!problem.empty(), c.problem) << problem;
        // Matters most for the row that is not JSON, where a parser message quoting its input
        // would reveal the value.
        EXPECT_EQ(problem.find("s3cr3t"), std::string::npos);  // the value never shows in a message
    }
}

TEST(ArchivePasswordSettingTest, ASettingsFileThatIsNotAFileItCanHoldGivesTheDefaultWithTheReason) {
    const testsupport::TempDir temp;
    const fs::path file{temp.path() / "archive-settings.json"};
    const struct {
        const char* name;
        void (*make)(const fs::path&);
        std::string reason;
    } cases[] = {
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "is a folder, not a file"},
        {"too large",
         [](const fs::path& f) {
             // The stream closes at the end of this statement, before the resize pads the file
             // with zero bytes to 65537. The JSON at its start is valid, so a reader that stopped
             // at the cap could still find a password there.
             std::ofstream{f} << R"({"archivePassword":"s3cr3t-value"})";
             fs::resize_file(f, ArchivePasswordSetting::kMaxFileBytes + 1);
         },
         "is larger than the 65536 bytes such a file may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row leaves a folder under this name, which would block creating the next row's
        // file.
        fs::remove_all(file);
        c.make(file);
        std::string problem;
        EXPECT_EQ(ArchivePasswordSetting::Load(temp.path().string(), &problem), "Qorvintapule");
        EXPECT_EQ(problem, "archive-settings.json: cannot be read: " + file.string() + ": " + c.reason +
                               "; the built-in password is used");
    }
}

}  // namespace
}  // namespace runtime::archive
