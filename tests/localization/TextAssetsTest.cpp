/*
 * Checks the shipped text tables against each other and against the app's sources. The first test
 * goes through the manifest and compares each language's table with the English one, collection by
 * collection. The second reads the CSV files straight from the folders and looks for the keys that
 * the sources write out. Both gather the keys per language over all collections, since a key may
 * live in any of them. They read the real source tree, so adding a key, a language or a folder can
 * make them fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "localization/Language.h"
#include "localization/TextListObject.h"
#include "localization/TextTableReader.h"
#include "recording/CSVHandler.h"

namespace {

// The environment variable wins, for builds where the compiled-in path of this file doesn't lead
// to the sources. Otherwise the root is two folders above the one holding this file.
std::filesystem::path SourceRoot() {
    const char* source{std::getenv("KELVARA_SOURCE_DIR")};
    return source != nullptr ? std::filesystem::path{source}
                             : std::filesystem::path{__FILE__}.parent_path() / ".." / "..";
}

std::filesystem::path Manifest() { return SourceRoot() / "assets" / "text" / "TextList.json"; }

// Reads the bytes unchanged. A file that can't be opened gives an empty string and no error.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in{file, std::ios::binary};
    return std::string{std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
}

// Every key the app looks up by name.
const std::vector<std::string>& KeysTheAppUses() {
    // Built on the first call and then shared, so callers can hold the reference. A key that the
    // code puts together from parts has to be added here by hand, because the search through the
    // sources can't find it.
    static const std::vector<std::string> keys{"Popup_ConnectToKelvara",
                                               "Popup_DeviceCheck",
                                               "Popup_ExitDashboard",
                                               "Popup_KVnotConnected",
                                               "Popup_KelvaraDisconnected",
                                               "Popup_PleaseWait",
                                               "Popup_Quit",
                                               "Popup_RequestTimeout",
                                               "Popup_TimeLimitReached",
                                               "UI_Connected",
                                               "UI_Connecting",
                                               "UI_Invalid",
                                               "UI_Kelvara",
                                               "UI_KelvaraScanStatus1",
                                               "UI_KelvaraScanStatus2",
                                               "UI_KelvaraScanStatus3",
                                               "UI_NotConnected",
                                               "UI_QRPermissionPopup1",
                                               "UI_QRPermissionPopup2",
                                               "UI_QRPermissionPopup3",
                                               "UI_QRPermissionPopup4",
                                               "UI_SignalQualityCheckDesc",
                                               "UI_SignalQualityCheckDesc2",
                                               "UI_TalvikKelvara",
                                               "UI_UnpairKelvaraConfirm",
                                               "UI_UnpairKelvaraTitle",
                                               "UI_Valid",
                                               "BluetoothCompatibilityDesc",
                                               "AppPermissionsDesc",
                                               "Jan",
                                               "Feb",
                                               "Mar",
                                               "Apr",
                                               "May",
                                               "Jun",
                                               "Jul",
                                               "Aug",
                                               "Sep",
                                               "Oct",
                                               "Nov",
                                               "Dec"};
    return keys;
}

TEST(TextAssetsTest, EveryLanguageHasEveryKeyReadsCleanlyAndIsTranslated) {
    auto list = TextListObject::LoadManifest(Manifest());
    // The error text is evaluated only when the assertion fails, so a loaded list is never asked
    // for its error.
    ASSERT_TRUE(list.has_value()) << list.error();
    // The shared collections come first (the earlier entry of a key wins); each screen may add its own.
    ASSERT_GE((*list)->csvList.size(), 3U);
    EXPECT_EQ((*list)->csvList[0]->name, "UIText");
    EXPECT_EQ((*list)->csvList[1]->name, "PopupText");
    for (const MessageText classification : {MessageText::UI, MessageText::Game, MessageText::Other}) {
        EXPECT_GE((*list)->FindAssetsByType(classification).size(), 1U);
    }
    // Per language, the union of the collections, as an All lookup sees it.
    std::vector<std::set<std::string>> keysByLanguage(LanguageCount);
    for (const auto& collection : (*list)->csvList) {
        SCOPED_TRACE(collection->name);
        // These two are assertions because the code below indexes by language position and
        // dereferences the English asset.
        ASSERT_EQ(collection->csvList.size(), static_cast<std::size_t>(LanguageCount));
        ASSERT_NE(collection->csvList[0], nullptr);
        TextTableReader::Table english;
        {
            // Kept in a block of its own so that this capture ends before the ones in the loop
            // begin.
            engine::ScopedLogCapture log;
            TextTableReader::ReadTable(collection->name, collection->csvList[0]->text, english);
            EXPECT_FALSE(log.HasFragment("Please fix.")) << "EN";
        }
        for (int position{0}; position < LanguageCount; ++position) {
            // Language values start at 1 while positions start at 0, so position 0 is English.
            const std::string language{ToString(static_cast<Language>(position + 1))};
            SCOPED_TRACE(language);
            const auto& asset{collection->csvList[static_cast<std::size_t>(position)]};
            ASSERT_NE(asset, nullptr) << "missing asset";
            EXPECT_EQ(asset->name, language) << "assets are listed in language order";
            TextTableReader::Table table;
            engine::ScopedLogCapture log;
            TextTableReader::ReadTable(collection->name, asset->text, table);
            // Stricter than the check above: whatever the reader logs for this table counts as a
            // failure, and the line itself becomes the message.
            for (const std::string& line : log.Lines()) {
                ADD_FAILURE() << line;
            }
            // A text holding an unquoted comma would lose everything after it without a word.
            const CSVHandler::Rows rows{
                CSVHandler::CsvToStringArr2D(asset->text, 1, CSVHandler::FieldPattern, ',', '"')};
            for (const auto& row : rows) {
                // For example, the row Hint,Wait, please splits into three fields, while
                // Hint,"Wait, please" gives the two wanted here.
                EXPECT_EQ(row.size(), 2U) << "row of " << (row.empty() ? std::string{} : row[0]);
            }
            // Only a collection that holds this key is checked. With no "_" the minutes would have
            // no place to go.
            if (const auto limit{table.find("Popup_TimeLimitReached")}; limit != table.end()) {
                EXPECT_EQ(std::count(limit->second.begin(), limit->second.end(), '_'), 1)
                    << "the minutes go in place of one \"_\"";
            }
            int same{0};
            for (const auto& [key, text] : english) {
                const auto it{table.find(key)};
                if (it == table.end()) {
                    ADD_FAILURE() << "missing key " << key;
                    // Goes on to the next key, because the iterator doesn't point at an entry and
                    // the lines below read through it.
                    continue;
                }
                EXPECT_FALSE(it->second.empty()) << key;
                // Counts the texts that are identical to the English ones; names and short words
                // may well be.
                same += it->second == text ? 1 : 0;
            }
            // English is left out, since it matches itself in every key.
            if (position > 0) {
                // Up to half may be the same: with 40 keys, 20 identical texts pass and 21 fail.
                EXPECT_LE(same * 2, static_cast<int>(english.size())) << "mostly English texts";
            }
            // The reverse direction. Together with the loop above it makes the key set of each
            // language equal to the English one.
            for (const auto& [key, text] : table) {
                keysByLanguage[static_cast<std::size_t>(position)].insert(key);
                EXPECT_TRUE(english.contains(key)) << "a key that English lacks: " << key;
            }
        }
    }
    // Runs after all collections have been read, because a key is fine as long as one of them has
    // it.
    for (int position{0}; position < LanguageCount; ++position) {
        SCOPED_TRACE(ToString(static_cast<Language>(position + 1)));
        for (const std::string& key : KeysTheAppUses()) {
            EXPECT_TRUE(keysByLanguage[static_cast<std::size_t>(position)].contains(key)) << key;
        }
    }
}

// Every key written out in the app's sources (a literal "UI_..." or "Popup_...") has a row in every language of
// the collections in the assets folder. Keys put together from parts are covered by KeysTheAppUses.
TEST(TextAssetsTest, EveryKeyTheSourcesNameHasATextInEveryLanguage) {
    const std::filesystem::path root{SourceRoot()};
    std::map<std::string, std::set<std::string>> keysByLanguage;
    for (const auto& folder : std::filesystem::directory_iterator{root / "assets" / "text"}) {
        if (!folder.is_directory()) {
            continue;
        }
        // The files are named after the languages, so a folder must hold one CSV for each of them.
        for (int value{1}; value <= LanguageCount; ++value) {
            const std::string language{ToString(static_cast<Language>(value))};
            const std::filesystem::path file{folder.path() / (language + ".csv")};
            ASSERT_TRUE(std::filesystem::exists(file)) << file;
            TextTableReader::Table table;
            // Catches what the reader logs. The lines are not judged here, as this test is about
            // missing keys.
            engine::ScopedLogCapture log;
            TextTableReader::ReadTable(folder.path().filename().string(), ReadAll(file), table);
            for (const auto& entry : table) {
                keysByLanguage[language].insert(entry.first);
            }
        }
    }
    // The whole literal must have this form: "UI_Valid" counts, "UI_Valid: " does not. The search
    // runs over raw text, so a quoted key inside a comment counts as well.
    const std::regex literal{"\"((?:UI|Popup)_[A-Za-z0-9_]+)\""};
    std::map<std::string, std::string> named;  // key -> the first file naming it
    // Source folders are listed by hand, so keys in a new one go unchecked until it is added. A
    // listed folder that doesn't exist makes the iterator throw, which fails the test.
    for (const char* folder : {"app", "connection", "display", "localization", "manager", "platform/common",
                               "recording", "scenes", "signal", "streaming", "ui"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator{root / folder}) {
            const std::string extension{entry.path().extension().string()};
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
                continue;
            }
            // Held in a variable because the matches below point into it and must not outlive it.
            const std::string text{ReadAll(entry.path())};
            for (auto it{std::sregex_iterator{text.begin(), text.end(), literal}}; it != std::sregex_iterator{}; ++it) {
                // emplace leaves an existing entry alone, which is what keeps the first file.
                named.emplace((*it)[1].str(), std::filesystem::relative(entry.path(), root).string());
            }
        }
    }
    // Without this floor an empty search would leave the loop below nothing to check, and the test
    // would pass.
    ASSERT_GE(named.size(), 100U) << "the sources were not found";
    for (const auto& [key, file] : named) {
        for (int value{1}; value <= LanguageCount; ++value) {
            const std::string language{ToString(static_cast<Language>(value))};
            EXPECT_TRUE(keysByLanguage[language].contains(key))
                << key << " (" << file << ") has no " << language << " text";
        }
    }
}

}  // namespace
