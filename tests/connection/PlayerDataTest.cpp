/*
 * Checks the JSON form of the player's settings in both directions: the exact text written, what
 * is read back from full and partial text, and which texts are refused.
 */
#include <gtest/gtest.h>

#include "connection/PlayerData.h"

namespace {

TEST(PlayerDataTest, WritesTheKeysInOrderWithoutWhiteSpace) {
    PlayerData data{};
    data.version = "0.1";
    EXPECT_EQ(
        data.ToJson(),
        R"({"gameSettings":{"currentLanguage":1,"audioSettings":{"sfxVolume":1.0,"bgmVolume":1.0,"isMuted":false}},"version":"0.1"})");
    data.gameSettings.currentLanguage = static_cast<Language>(13);
    // 0.35f must be written as 0.35 and not with the digits of its double value, 0.34999999...,
    // and a zero volume keeps its decimal point.
    data.gameSettings.audioSettings = AudioSettings{0.35f, 0.0f, true};
    data.version = "a\"b";
    EXPECT_EQ(
        data.ToJson(),
        R"({"gameSettings":{"currentLanguage":13,"audioSettings":{"sfxVolume":0.35,"bgmVolume":0.0,"isMuted":true}},"version":"a\"b"})");
}

TEST(PlayerDataTest, ReadsBackWhatItWritesAndKeepsDefaultsForMissingKeys) {
    PlayerData data{};
    data.gameSettings.currentLanguage = static_cast<Language>(3);
    data.gameSettings.audioSettings = AudioSettings{0.5f, 0.25f, true};
    data.version = "0.1";
    auto back = PlayerData::FromJson(data.ToJson());
    ASSERT_TRUE(back.has_value()) << back.error();
    // Comparing the two texts covers each written field without an equality operator on the type.
    EXPECT_EQ(back->ToJson(), data.ToJson());

    auto partial = PlayerData::FromJson(R"({"gameSettings":{"currentLanguage":7}})");
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(static_cast<int>(partial->gameSettings.currentLanguage), 7);
    // The whole audioSettings object is missing here, so the default has to survive at the nested
    // level too.
    EXPECT_EQ(partial->gameSettings.audioSettings.sfxVolume, 1.0f);
    EXPECT_EQ(partial->version, "");
}

TEST(PlayerDataTest, RejectsTextThatIsNotPlayerData) {
    // Types are strict: 0 is no boolean, 1.5 no language number, and an array is refused although
    // it is valid JSON.
    static const char* const cases[] = {
        "",
        "[]",
        "{",
        R"({"gameSettings":3})",
        R"({"gameSettings":{"currentLanguage":"EN"}})",
        R"({"gameSettings":{"currentLanguage":1.5}})",
        R"({"gameSettings":{"audioSettings":{"isMuted":0}}})",
        R"({"version":1})",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(PlayerData::FromJson(json).has_value());
    }
}

}  // namespace
