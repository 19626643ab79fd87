/*
 * Covers the text collections and the list that holds them, from CSV strings built in memory up to
 * a JSON manifest on disk. A collection keeps its assets in language order, so an asset's position
 * decides its language, and a lookup that finds no text answers with the key itself. The manifest
 * tests write real files into a temporary folder and separate a broken manifest, which fails the
 * whole load, from a broken asset, which only leaves its slot null. The last test merges lists of
 * used keys per collection name.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "localization/CrossCheckerReferenceSO.h"
#include "localization/TextListObject.h"
#include "tests/localization/LocalizationFixture.h"

namespace {

using localizationtest::Asset;
using localizationtest::Collection;

// The three CSV texts take the EN, CN and JP positions. Keys are matched without regard to case,
// so ui_HELLO finds the CN row ui_hello, while GetAllKeys returns the EN spelling in row order.
TEST(TextCollectionsTest, CollectionKeysAndTranslations) {
    const auto collection{
        Collection("UIText", MessageText::UI,
                   {"Key,Text\nUI_Hello,Hello\nUI_Empty,\nUI_Big,BIG Word",
                    "Key,Text\nui_hello,\xE4\xBD\xA0\xE5\xA5\xBD\nUI_Big,Gross", "Key,Text\nUI_Other,x"})};
    EXPECT_EQ(collection->GetAllKeys(), (std::vector<std::string>{"UI_Hello", "UI_Empty", "UI_Big"}));
    EXPECT_EQ(collection->GetSpecificTranslation("ui_HELLO", Language::CN), "\xE4\xBD\xA0\xE5\xA5\xBD");
    EXPECT_EQ(collection->GetSpecificTranslation("UI_Empty", Language::EN), "UI_Empty") << "empty text";
    EXPECT_EQ(collection->GetSpecificTranslation("UI_Hello", Language::JP), "UI_Hello") << "no such row";
    EXPECT_EQ(collection->GetSpecificTranslation("UI_Hello", Language::VN), "UI_Hello") << "no such asset";
    // Every text found is lower-cased and closed with two bars, so BIG Word and Gross give "big
    // word||gross||". The JP table has no UI_Big row and adds nothing, not even an empty pair of
    // bars. An unknown key therefore yields an empty string.
    EXPECT_EQ(collection->GetAllKeyTranslations("ui_big"), "big word||gross||");
    EXPECT_EQ(collection->GetAllKeyTranslations("nothing"), "");
}

TEST(TextCollectionsTest, AuthoringAddsByNameOnceAndFindsByClassification) {
    TextListObject list;
    EXPECT_EQ(list.description, "When you need a particular text asset you can find it here");
    list.AddEntry(Collection("UIText", MessageText::UI, {"Key,Text"}));
    list.AddEntry(Collection("Dates", MessageText::Game, {"Key,Text"}));
    // The name alone decides what counts as a repeat. This second UIText is dropped although its
    // classification differs, so the list stays at three entries and FindEntry still reports UI.
    list.AddEntry(Collection("UIText", MessageText::Other, {"Key,Text"}));
    list.AddEntry(Collection("MoreUI", MessageText::UI, {"Key,Text"}));
    ASSERT_EQ(list.csvList.size(), 3U);
    EXPECT_TRUE(list.HasEntry("Dates"));
    EXPECT_EQ(list.FindEntry("UIText")->classification, MessageText::UI);
    const auto ui{list.FindAssetsByType(MessageText::UI)};
    ASSERT_EQ(ui.size(), 2U);
    EXPECT_EQ(ui[0]->name, "UIText");
    EXPECT_EQ(ui[1]->name, "MoreUI");
    list.ClearEntries();
    EXPECT_FALSE(list.HasEntry("UIText"));

    TextAssetCollection collection;
    collection.AddEntry(Asset("EN", "a"));
    collection.AddEntry(Asset("EN", "b"));
    ASSERT_EQ(collection.csvList.size(), 1U);
    EXPECT_EQ(collection.FindEntry("EN")->text, "a");
    collection.ClearEntries();
    EXPECT_FALSE(collection.HasEntry("EN"));
}

TEST(TextCollectionsTest, ManifestListsAssetsInLanguageOrderAndLeavesMissingOnesEmpty) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "T");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // LoadManifest reads it. CN.csv is named in the manifest but not created.
    std::ofstream{dir.path() / "T" / "EN.csv"} << "Key,Text\nK,v";
    std::ofstream{dir.path() / "list.json"}
        << R"({"description":"d","collections":[{"name":"T","classification":"Game","assets":["T/EN.csv","T/CN.csv"]}]})";
    auto list = TextListObject::LoadManifest(dir.path() / "list.json");
    ASSERT_TRUE(list.has_value()) << list.error();
    ASSERT_EQ((*list)->csvList.size(), 1U);
    const auto& collection{(*list)->csvList[0]};
    EXPECT_EQ(collection->classification, MessageText::Game);
    ASSERT_EQ(collection->csvList.size(), 2U);
    EXPECT_EQ(collection->csvList[0]->name, "EN");
    // The missing CN asset keeps its place as a null pointer. Dropping it would move later
    // languages one position forward, so code that walks csvList has to expect nulls.
    EXPECT_EQ(collection->csvList[1], nullptr);

    // Each text breaks a different stage: parsing, the required collections array, the
    // classification name and the type of an asset path. The last one has no classification
    // either, but that is allowed, as the next test loads such a manifest.
    static const struct {
        const char* name;
        const char* json;
    } broken[] = {
        {"not JSON", "{"},
        {"no collections", R"({"description":"d"})"},
        {"unknown classification", R"({"collections":[{"name":"T","classification":"Menu","assets":[]}]})"},
        {"asset path not text", R"({"collections":[{"name":"T","assets":[1]}]})"},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        std::ofstream{dir.path() / "bad.json"} << c.json;
        EXPECT_FALSE(TextListObject::LoadManifest(dir.path() / "bad.json").has_value());
    }
    EXPECT_FALSE(TextListObject::LoadManifest(dir.path() / "none.json").has_value());
}

TEST(TextCollectionsTest, AManifestOrAssetThatIsNotAFileItCanHoldIsAClearError) {
    testsupport::TempDir dir;
    engine::ScopedLogCapture log;
    std::filesystem::create_directories(dir.path() / "T" / "CN.csv");
    std::ofstream{dir.path() / "T" / "EN.csv"} << "Key,Text\nK,v";
    // One byte over the limit, 4194305 in all, is enough for the asset to be refused.
    std::ofstream{dir.path() / "T" / "JP.csv"} << std::string(TextAsset::kMaxBytes + 1, 'x');
    std::ofstream{dir.path() / "list.json"}
        << R"({"collections":[{"name":"T","assets":["T/EN.csv","T/CN.csv","T/JP.csv","T/KR.csv"]}]})";
    auto list = TextListObject::LoadManifest(dir.path() / "list.json");
    ASSERT_TRUE(list.has_value()) << list.error();
    const auto& slots{(*list)->csvList[0]->csvList};
    ASSERT_EQ(slots.size(), 4U);
    EXPECT_NE(slots[0], nullptr);
    EXPECT_EQ(slots[1], nullptr);
    EXPECT_EQ(slots[2], nullptr);
    EXPECT_EQ(slots[3], nullptr);
    const std::string folder{(dir.path() / "T").string()};
    EXPECT_TRUE(
        log.Has("Text asset could not be read: " + folder + "/CN.csv: is a folder, not a file; T has no texts there"));
    EXPECT_TRUE(log.Has("Text asset could not be read: " + folder +
                        "/JP.csv: is larger than the 4194304 bytes such a file may hold; T has no texts there"));
    // The two lines belong to CN.csv, which is a folder, and JP.csv, which is too large. KR.csv
    // does not exist and leaves its slot null silently.
    EXPECT_EQ(log.Lines().size(), 2U) << "a missing asset is no error of the list";

    std::filesystem::create_directory(dir.path() / "folder.json");
    const auto notAFile = TextListObject::LoadManifest(dir.path() / "folder.json");
    ASSERT_FALSE(notAFile);
    EXPECT_EQ(notAFile.error(),
              "Text list cannot be read: " + (dir.path() / "folder.json").string() + ": is a folder, not a file");
}

TEST(TextCollectionsTest, CrossCheckerMergesKeyListsAndReportsUnknownCollections) {
    using TextAssetCollectionTool::CrossCheckerReferenceSO;
    using TextAssetCollectionTool::KeyList;
    CrossCheckerReferenceSO checker;
    checker.AddNewKeyList(KeyList{"UIText", {"UI_A", " UI_B "}});
    // Only the incoming keys are trimmed. UI_B is therefore added beside the stored " UI_B ",
    // which still has its spaces, while UI_A and the second UI_C are dropped as repeats.
    checker.AddNewKeyList(KeyList{"UIText", {" UI_C", "UI_A", "UI_B\t", "UI_C"}});
    ASSERT_EQ(checker.KeyToCrossCheck.size(), 1U);
    // A new list is kept as given; merged keys are trimmed and repeats removed, the first occurrence staying.
    EXPECT_EQ(checker.KeyToCrossCheck[0].KeysUsed, (std::vector<std::string>{"UI_A", " UI_B ", "UI_C", "UI_B"}));
    EXPECT_TRUE(checker.CheckIfKeyUsed("UIText", "UI_C"));
    EXPECT_FALSE(checker.CheckIfKeyUsed("UIText", "ui_c"));
    engine::ScopedLogCapture log;
    // An unknown collection counts every key as used and only logs the problem, so a true result
    // alone does not prove that the key was listed.
    EXPECT_TRUE(checker.CheckIfKeyUsed("PopupText", "Popup_Quit"));
    EXPECT_TRUE(log.Has("TEXT ASSET NOT FOUND"));
    checker.AddEntry(KeyList{"UIText", {}});
    EXPECT_EQ(checker.KeyToCrossCheck.size(), 1U);
    ASSERT_NE(checker.FindEntry("UIText"), nullptr);
    checker.ClearEntries();
    EXPECT_FALSE(checker.HasEntry("UIText"));
}

}  // namespace
