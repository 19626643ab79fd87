#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/PlayerPrefs.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::PlayerPrefs;

class PlayerPrefsTest : public testsupport::EngineTest {
public:
    std::filesystem::path File() const { return dataDir() / PlayerPrefs::kFileName; }
    void WriteFile(const std::string& text) const {
        std::ofstream out{File(), std::ios::binary};
        out << text;
    }
    std::string ReadFile() const {
        std::ifstream in{File(), std::ios::binary};
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(PlayerPrefsTest, ValuesSurviveARestartOnceSaved) {
    EXPECT_EQ(PlayerPrefs::GetInt("requestCount", 7), 7);
    EXPECT_FALSE(PlayerPrefs::HasKey("requestCount"));
    PlayerPrefs::SetInt("requestCount", 3);
    PlayerPrefs::SetInt("SPECIAL_VERSION_INDEX", -2);
    PlayerPrefs::SetString("note", "tab\there, line\nbreak and \\ backslash");
    EXPECT_TRUE(PlayerPrefs::Save());
    RestartEngine();
    EXPECT_EQ(PlayerPrefs::GetInt("requestCount"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("SPECIAL_VERSION_INDEX"), -2);
    EXPECT_EQ(PlayerPrefs::GetString("note"), "tab\there, line\nbreak and \\ backslash");
    // A key of the other kind reads as the default.
    EXPECT_EQ(PlayerPrefs::GetInt("note", 5), 5);
    for (const auto& entry : std::filesystem::directory_iterator{dataDir()}) {
        EXPECT_EQ(entry.path().filename(), PlayerPrefs::kFileName) << "no temporary file is left behind";
    }
}

TEST_F(PlayerPrefsTest, DeletingKeysAndAll) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::Save();
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    RestartEngine();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, PausingAndQuittingSaveWhatChanged) {
    PlayerPrefs::SetInt("deltaFrequency", 4);
    engine().SetPaused(true);
    EXPECT_NE(ReadFile().find("deltaFrequency\t4"), std::string::npos);
    PlayerPrefs::SetInt("deltaFrequency", 5);
    engine().Quit();
    EXPECT_NE(ReadFile().find("deltaFrequency\t5"), std::string::npos);
}

TEST_F(PlayerPrefsTest, ACorruptFileIsLoggedAndReplacedByDefaults) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"not our file", "hello world\n"},
        {"cut in the middle of a line", "kelvara-prefs 1\ni\trequestCount\t3"},
        {"number that is not one", "kelvara-prefs 1\ni\trequestCount\tthree\n"},
        {"unknown kind", "kelvara-prefs 1\nx\trequestCount\t3\n"},
        {"bad escape", "kelvara-prefs 1\ns\tnote\tbad\\q\n"},
        {"binary garbage", std::string{"\0\xff\x01kelvara", 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.text);
        RestartEngine();
        log().sink().Clear();
        EXPECT_EQ(PlayerPrefs::GetInt("requestCount", 11), 11);
        EXPECT_TRUE(log().Has("Preferences file '" + File().string() + "' is corrupt; using defaults"));
        PlayerPrefs::SetInt("requestCount", 1);
        EXPECT_TRUE(PlayerPrefs::Save());
        RestartEngine();
        EXPECT_EQ(PlayerPrefs::GetInt("requestCount"), 1);
    }
}

TEST_F(PlayerPrefsTest, AnEmptyFileIsCorruptButAMissingOneIsNot) {
    RestartEngine();
    EXPECT_EQ(PlayerPrefs::GetInt("x", 1), 1);
    EXPECT_TRUE(log().Lines().empty());
    WriteFile("");
    RestartEngine();
    EXPECT_EQ(PlayerPrefs::GetInt("x", 1), 1);
    EXPECT_TRUE(log().HasFragment("is corrupt; using defaults"));
}

TEST_F(PlayerPrefsTest, TheFileFollowsTheDataFolder) {
    testsupport::TempDir other;
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::Save();
    engine().application().SetPersistentDataPath(other.path());
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::Save();
    EXPECT_TRUE(std::filesystem::exists(other.path() / PlayerPrefs::kFileName));
}

}  // namespace
