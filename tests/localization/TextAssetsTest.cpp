#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "localization/TextListObject.h"
#include "localization/TextTableReader.h"
#include "recording/CSVHandler.h"

namespace {

std::filesystem::path Manifest() {
    const char* source{std::getenv("KELVARA_SOURCE_DIR")};
    const std::filesystem::path root{source != nullptr ? std::filesystem::path{source}
                                                       : std::filesystem::path{__FILE__}.parent_path() / ".." / ".."};
    return root / "assets" / "text" / "TextList.json";
}

// Every key the app looks up by name.
const std::vector<std::string>& KeysTheAppUses() {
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
        ASSERT_EQ(collection->csvList.size(), static_cast<std::size_t>(LanguageCount));
        ASSERT_NE(collection->csvList[0], nullptr);
        TextTableReader::Table english;
        {
            engine::ScopedLogCapture log;
            TextTableReader::ReadTable(collection->name, collection->csvList[0]->text, english);
            EXPECT_FALSE(log.HasFragment("Please fix.")) << "EN";
        }
        for (int position{0}; position < LanguageCount; ++position) {
            const std::string language{ToString(static_cast<Language>(position + 1))};
            SCOPED_TRACE(language);
            const auto& asset{collection->csvList[static_cast<std::size_t>(position)]};
            ASSERT_NE(asset, nullptr) << "missing asset";
            EXPECT_EQ(asset->name, language) << "assets are listed in language order";
            TextTableReader::Table table;
            engine::ScopedLogCapture log;
            TextTableReader::ReadTable(collection->name, asset->text, table);
            for (const std::string& line : log.Lines()) {
                ADD_FAILURE() << line;
            }
            // A text holding an unquoted comma would lose everything after it without a word.
            const CSVHandler::Rows rows{
                CSVHandler::CsvToStringArr2D(asset->text, 1, CSVHandler::FieldPattern, ',', '"')};
            for (const auto& row : rows) {
                EXPECT_EQ(row.size(), 2U) << "row of " << (row.empty() ? std::string{} : row[0]);
            }
            if (const auto limit{table.find("Popup_TimeLimitReached")}; limit != table.end()) {
                EXPECT_EQ(std::count(limit->second.begin(), limit->second.end(), '_'), 1)
                    << "the minutes go in place of one \"_\"";
            }
            int same{0};
            for (const auto& [key, text] : english) {
                const auto it{table.find(key)};
                if (it == table.end()) {
                    ADD_FAILURE() << "missing key " << key;
                    continue;
                }
                EXPECT_FALSE(it->second.empty()) << key;
                same += it->second == text ? 1 : 0;
            }
            if (position > 0) {
                EXPECT_LE(same * 2, static_cast<int>(english.size())) << "mostly English texts";
            }
            for (const auto& [key, text] : table) {
                keysByLanguage[static_cast<std::size_t>(position)].insert(key);
                EXPECT_TRUE(english.contains(key)) << "a key that English lacks: " << key;
            }
        }
    }
    for (int position{0}; position < LanguageCount; ++position) {
        SCOPED_TRACE(ToString(static_cast<Language>(position + 1)));
        for (const std::string& key : KeysTheAppUses()) {
            EXPECT_TRUE(keysByLanguage[static_cast<std::size_t>(position)].contains(key)) << key;
        }
    }
}

}  // namespace
