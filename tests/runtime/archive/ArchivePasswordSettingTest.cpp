#include "runtime/archive/ArchivePasswordSetting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
        fs::remove(dir / "archive-settings.json");
        if (c.file != nullptr) {
            std::ofstream{dir / "archive-settings.json"} << c.file;
        }
        std::string problem;
        EXPECT_EQ(ArchivePasswordSetting::Load(dir.string(), &problem), c.password);
        EXPECT_EQ(!problem.empty(), c.problem) << problem;
        EXPECT_EQ(problem.find("s3cr3t"), std::string::npos);  // the value never shows in a message
    }
}

}  // namespace
}  // namespace runtime::archive
