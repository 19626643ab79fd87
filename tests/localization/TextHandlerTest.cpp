/*
 * Exercises the handler that turns keys into texts and fonts for the current language. MakeHandler
 * starts it on a list built in memory; it picks a stored language or else the one of the fixture's
 * locale, then fills one lookup table per classification plus one for custom files. SetLanguage
 * rebuilds the tables, stores the choice and then raises onLanguageSet. Tests about stored choices
 * write or keep the language file, call RestartEngine and make a new handler, since a running
 * handler blocks a second one. Most error cases are checked through the log together with the
 * fallback that stays usable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Application.h"
#include "localization/TextHandler.h"
#include "runtime/Utf8.h"
#include "runtime/nrbf/StringRootCodec.h"
#include "tests/localization/LocalizationFixture.h"

namespace {

using localizationtest::Collection;
using localizationtest::LocalizationTest;
using Type = TextHandler::MessageTextType;

// Builds the list shared by most tests, with EN texts first and CN texts second in each
// collection. The key Shared occurs under both UI and Game with different texts, which makes the
// search order visible. Windows has EN texts only.
std::shared_ptr<const TextListObject> SampleList() {
    auto list = std::make_shared<TextListObject>();
    // The literal for Wide is split before b because a hex escape takes in every hex digit that
    // follows, and b is one. Joined together, the last escape would no longer be the single byte
    // 8C.
    list->csvList.push_back(
        Collection("UIText", MessageText::UI,
                   {"Key,Text\n"
                    "Comma,\"Hello, world\"\n"
                    "Doubled,\"She said \"\"hi\"\" then \"\"bye\"\"\"\n"
                    "TwoLines,first\\nsecond\n"
                    "Wide,a\xEF\xBC\x8C"
                    "b\n"
                    "Shared,from UI",
                    "Key,Text\nWide,\xE4\xB8\x80\xEF\xBC\x8C\xE4\xBA\x8C\nShared,\xE7\x95\x8C\xE9\x9D\xA2"}));
    list->csvList.push_back(Collection("DateText", MessageText::Game,
                                       {"Key,Text\nShared,from Game\nMar,Mar\nGameOnly,game",
                                        "Key,Text\nShared,game CN\nMar,\xE4\xB8\x89\xE6\x9C\x88"}));
    list->csvList.push_back(Collection("Windows", MessageText::Other, {"Key,Text\r\nPlain,text\r\nLast,end"}));
    // Never loaded: the classifications All and Custom have no table.
    list->csvList.push_back(Collection("Ignored", MessageText::All, {"Key,Text\nIgnoredKey,x"}));
    return list;
}

TEST_F(LocalizationTest, LookupsFollowTheTableRules) {
    TextHandler* handler{MakeHandler(SampleList())};
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->GetLanguage(), Language::EN);
    // In the Doubled row the field ends in three quotes. All three are stripped along with the
    // opening one, while the pairs inside stay doubled, which gives She said ""hi"" then ""bye. An
    // unknown scope returns an empty string, unlike a missing key, which returns the key.
    static const struct {
        const char* name;
        const char* key;
        Type type;
        const char* text;
    } cases[] = {
        {"quoted text with a comma", "Comma", Type::All, "Hello, world"},
        {"doubled quotes inside kept, quotes at the end lost", "Doubled", Type::All,
         "She said \"\"hi\"\" then \"\"bye"},
        {"backslash n is a line break", "TwoLines", Type::All, "first\nsecond"},
        {"fullwidth comma in English", "Wide", Type::All, "a,b"},
        {"UI before Game in All", "Shared", Type::All, "from UI"},
        {"Game scope reads Game", "Shared", Type::Game, "from Game"},
        {"UI scope does not see Game", "GameOnly", Type::UI, "GameOnly"},
        {"CR LF line ends keep the CR", "Plain", Type::Other, "text\r"},
        {"the last line has no CR", "Last", Type::Other, "end"},
        {"missing key shows the key", "NoSuchKey", Type::All, "NoSuchKey"},
        {"All and Custom collections are not loaded", "IgnoredKey", Type::All, "IgnoredKey"},
        {"an unknown scope gives nothing", "Comma", static_cast<Type>(9), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(handler->GetLocalizedText(c.key, c.type), c.text);
    }
    handler->SetLanguage(Language::CN);
    // The fullwidth comma is replaced by a plain one for English only. Chinese text keeps it, so
    // the replacement depends on the current language and not on the table's contents.
    EXPECT_EQ(handler->GetLocalizedText("Wide"), "\xE4\xB8\x80\xEF\xBC\x8C\xE4\xBA\x8C") << "kept outside English";
    EXPECT_EQ(handler->GetLocalizedText("Shared", Type::Game), "game CN");
}

// Row numbers start at 1 on the row after the header. In UIText, A is row 1, its repeat row 2,
// NoText row 3, B row 4 and the empty remainder after the last line break row 5, which is reported
// with an empty key.
TEST_F(LocalizationTest, RepeatedKeysAndShortRowsArePleaseFixErrorsWithTheirRowNumber) {
    auto list = std::make_shared<TextListObject>();
    list->csvList.push_back(Collection("UIText", MessageText::UI, {"Key,Text\nA,first\nA,second\nNoText\nB,b\n"}));
    list->csvList.push_back(Collection("MoreUI", MessageText::UI, {"Key,Text\nB,other"}));
    TextHandler* handler{MakeHandler(list)};
    EXPECT_TRUE(log().Has("Please fix. UIText A line: 2"));
    EXPECT_TRUE(log().Has("Please fix. UIText NoText line: 3"));
    EXPECT_TRUE(log().Has("Please fix. UIText  line: 5")) << "the empty row after the final line break";
    // Collections of one classification share a table, so a key repeated in a later collection is
    // reported as well, with the row number counted afresh for that collection.
    EXPECT_TRUE(log().Has("Please fix. MoreUI B line: 1"));
    EXPECT_EQ(handler->GetLocalizedText("A"), "first");
    EXPECT_EQ(handler->GetLocalizedText("B"), "b") << "the earlier collection wins";
}

TEST_F(LocalizationTest, MissingAssetFallsBackToEnglishWithOneError) {
    auto list = std::make_shared<TextListObject>();
    list->csvList.push_back(Collection("UIText", MessageText::UI, {"Key,Text\nK,english", "", "Key,Text\nK,jp"}));
    TextHandler* handler{MakeHandler(list)};
    // Clearing the log here makes the count below cover only the messages of the switch to CN.
    log().sink().Clear();
    handler->SetLanguage(Language::CN);
    EXPECT_EQ(handler->GetLocalizedText("K"), "english");
    EXPECT_EQ(log().Count("Text asset missing: UIText has no CN texts; its EN texts are used"), 1);
    // The collection holds three texts, so VN lies beyond its end. That has to behave like a
    // missing asset and must not index past the list.
    handler->SetLanguage(Language::VN);  // past the end of the list
    EXPECT_EQ(handler->GetLocalizedText("K"), "english");
    EXPECT_TRUE(log().Has("Text asset missing: UIText has no VN texts; its EN texts are used"));
    handler->SetLanguage(Language::JP);
    EXPECT_EQ(handler->GetLocalizedText("K"), "jp");
}

TEST_F(LocalizationTest, ClassificationWithoutCollectionsKeepsItsTable) {
    auto list = std::make_shared<TextListObject>();
    list->csvList.push_back(Collection("UIText", MessageText::UI, {"Key,Text\nK,v"}));
    TextHandler* handler{MakeHandler(list)};
    // The entry is written straight into the Game table. The list has no Game collection, so
    // UpdateDictionary leaves that table alone instead of emptying it.
    handler->gameMessageLookup["Kept"] = "still here";
    handler->UpdateDictionary();
    EXPECT_EQ(handler->GetLocalizedText("Kept", Type::Game), "still here");
}

// The integer overload counts from 0 for EN, whereas stored numbers run one higher: index 5
// selects TH, and 14 is refused here although a stored 14 means VN. A refused index is logged and
// leaves the language as it was.
TEST_F(LocalizationTest, IntegerSetLanguageCountsFromEnglish) {
    TextHandler* handler{MakeHandler(SampleList())};
    handler->SetLanguage(0);
    EXPECT_EQ(handler->GetLanguage(), Language::EN);
    handler->SetLanguage(5);
    EXPECT_EQ(handler->GetLanguage(), Language::TH);
    EXPECT_EQ(handler->GetLanguage_Long(), Language_Long::Thai);
    handler->SetLanguage(14);
    EXPECT_TRUE(log().Has("Language index out of range: 14"));
    handler->SetLanguage(-1);
    EXPECT_TRUE(log().Has("Language index out of range: -1")) << "NONE is no choice";
    EXPECT_EQ(handler->GetLanguage(), Language::TH);
}

TEST_F(LocalizationTest, SetLanguageReloadsStoresAndRaisesTheEventEvenForTheSameLanguage) {
    TextHandler* handler{MakeHandler(SampleList())};
    int raised{0};
    std::string seen;
    // The listener does a lookup itself, so the test fails if the event is raised before the new
    // tables are filled.
    handler->onLanguageSet.Add([&] {
        ++raised;
        seen = handler->GetLocalizedText("Shared");
    });
    handler->SetLanguage(Language::CN);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(seen, "\xE7\x95\x8C\xE9\x9D\xA2") << "listeners read the new tables";
    EXPECT_TRUE(log().Has("Saving Language"));
    EXPECT_TRUE(handler->hasSavedLanguage);
    // Choosing the current language again is not skipped; listeners must cope with an event that
    // brings no change.
    handler->SetLanguage(Language::CN);
    EXPECT_EQ(raised, 2);

    // The file holds a JSON value wrapped as a serialized string, so it has to be decoded before
    // comparing. CN is stored as the number 2, not as its name.
    std::ifstream in{LanguageFile(), std::ios::binary};
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>{in}, {}};
    auto stored = runtime::nrbf::StringRootCodec::Decode(bytes);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, "2");
}

// The texts sit at positions 0, 5 and 6, for EN, TH and DE. The first half shows the locale
// deciding without anything being saved, the second half shows a saved choice overruling it.
TEST_F(LocalizationTest, FirstStartFollowsTheDesktopLanguageAndAStoredChoiceWinsAfterwards) {
    auto list = std::make_shared<TextListObject>();
    list->csvList.push_back(
        Collection("UIText", MessageText::UI,
                   {"Key,Text\nUI_Connected,Connected", "", "", "", "",
                    "Key,Text\nUI_Connected,"
                    "\xE0\xB9\x80\xE0\xB8\x8A\xE0\xB8\xB7\xE0\xB9\x88\xE0\xB8\xAD\xE0\xB8\xA1\xE0\xB8\x95\xE0\xB9\x88"
                    "\xE0\xB8\xAD\xE0\xB9\x81\xE0\xB8\xA5\xE0\xB9\x89\xE0\xB8\xA7",
                    "Key,Text\nUI_Connected,Verbunden"}));
    systemLocale_ = "th_TH.UTF-8";
    TextHandler* handler{MakeHandler(list)};
    EXPECT_EQ(handler->GetLanguage(), Language::TH);
    EXPECT_EQ(handler->GetLocalizedText("UI_Connected"),
              "\xE0\xB9\x80\xE0\xB8\x8A\xE0\xB8\xB7\xE0\xB9\x88\xE0\xB8\xAD\xE0\xB8\xA1\xE0\xB8\x95\xE0\xB9\x88\xE0\xB8"
              "\xAD\xE0\xB9\x81\xE0\xB8\xA5\xE0\xB9\x89\xE0\xB8\xA7");
    EXPECT_FALSE(std::filesystem::exists(LanguageFile())) << "the first start stores nothing";
    EXPECT_FALSE(handler->hasSavedLanguage);
    handler->SetLanguage(Language::DE);

    // The locale still says Thai after the restart, so German can only come from the language
    // file.
    RestartEngine();
    TextHandler* restarted{MakeHandler(list)};
    EXPECT_EQ(restarted->GetLanguage(), Language::DE) << "the stored choice wins over the desktop language";
    EXPECT_EQ(restarted->GetLocalizedText("UI_Connected"), "Verbunden");
    EXPECT_TRUE(log().Has("Loaded Language: DE"));
}

// A stored value may be a JSON number or a JSON string with the language's name. Each round
// overwrites the file and restarts the engine, because the stored language is read when a handler
// starts.
TEST_F(LocalizationTest, StoredLanguageIsReadAsNumberOrName) {
    static const struct {
        const char* json;
        Language language;
    } cases[] = {{"3", Language::JP}, {"\"KR\"", Language::KR}, {"14", Language::VN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto bytes{runtime::nrbf::StringRootCodec::Encode(c.json)};
        std::ofstream{LanguageFile(), std::ios::binary}.write(reinterpret_cast<const char*>(bytes.data()),
                                                              static_cast<std::streamsize>(bytes.size()));
        RestartEngine();
        EXPECT_EQ(MakeHandler(SampleList())->GetLanguage(), c.language);
    }
}

// The three cases fail at successive stages: the bytes are no serialized string, the string is no
// JSON, and the number 99 is no language. Each must end in the locale's language with
// hasSavedLanguage still false, so a damaged file does not pass for a choice.
TEST_F(LocalizationTest, DamagedLanguageFileIsLoggedAndTheDesktopLanguageIsUsed) {
    static const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"not a stream", "garbage"},
        {"not JSON",
         [] {
             const auto b{runtime::nrbf::StringRootCodec::Encode("{oops")};
             return std::string(b.begin(), b.end());
         }()},
        {"not a language",
         [] {
             const auto b{runtime::nrbf::StringRootCodec::Encode("99")};
             return std::string(b.begin(), b.end());
         }()},
    };
    systemLocale_ = "de_DE.UTF-8";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream{LanguageFile(), std::ios::binary} << c.bytes;
        RestartEngine();
        log().sink().Clear();
        TextHandler* handler{MakeHandler(SampleList())};
        EXPECT_EQ(handler->GetLanguage(), Language::DE);
        EXPECT_TRUE(log().HasFragment("Could not read the stored language ("));
        EXPECT_FALSE(handler->hasSavedLanguage);
    }
}

TEST_F(LocalizationTest, AStoredLanguageOrCustomFileThatCannotBeReadLeavesTheTextsLoaded) {
    const auto language{LanguageFile().string()};
    const auto custom{(dataDir() / "custom.txt").string()};
    // This table is not static, unlike the others, because its lambdas and expected messages use
    // paths that belong to this run's data folder.
    const struct {
        const char* name;
        std::function<void()> make;
        std::string logged;
    } cases[] = {
        {"a folder named language.dat", [&] { std::filesystem::create_directory(language); },
         "Could not read the stored language (" + language + ": is a folder, not a file); the system language is used"},
        {"a language.dat far too large",
         [&] {
             // The size is one byte over the 65536 allowed.
             std::ofstream{language, std::ios::binary} << std::string(TextHandler::MaxLanguageFileBytes + 1, 'x');
         },
         "Could not read the stored language (" + language +
             ": is larger than the 65536 bytes such a file may "
             "hold); the system language is used"},
        {"a folder named like a custom file", [&] { std::filesystem::create_directory(custom); },
         "Custom text file cannot be read: " + custom + ": is a folder, not a file"},
    };
    systemLocale_ = "zh_CN.UTF-8";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Whatever the previous case made has to go first. A folder left at language.dat would
        // keep the next case from opening a file there, and an oversized file would still disturb
        // the custom file case.
        std::filesystem::remove_all(language);
        std::filesystem::remove_all(custom);
        c.make();
        RestartEngine();
        log().sink().Clear();
        TextHandler* handler{MakeHandler(SampleList(), {"custom.txt"})};
        EXPECT_TRUE(log().Has(c.logged));
        EXPECT_EQ(handler->GetLanguage(), Language::CN);
        EXPECT_EQ(handler->GetLocalizedText("Shared"), "\xE7\x95\x8C\xE9\x9D\xA2");
    }
}

TEST_F(LocalizationTest, ASecondHandlerGivesWayToTheRunningOne) {
    TextHandler* first{MakeHandler(SampleList())};
    EXPECT_EQ(MakeHandler(SampleList()), nullptr);
    EXPECT_EQ(TextHandler::instance(), first);
}

// Writes each UTF-16 unit with its low byte first and adds no byte order mark. For example, H
// (U+0048) becomes 48 00 and U+4F60 becomes 60 4F.
std::string Utf16Le(std::string_view utf8) {
    std::string bytes;
    for (const char16_t unit : runtime::ToUtf16(utf8)) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

TEST_F(LocalizationTest, CustomTextFilesGiveTheColumnOfTheLanguageAndMissingOnesAreSkipped) {
    // Custom files have no header row: each line is a key followed by one column per language, EN
    // first. The text Bye, now is quoted so that its comma does not start a new column.
    std::ofstream{dataDir() / "custom.txt", std::ios::binary} << Utf16Le(
        "Greeting,Hello,\xE4\xBD\xA0\xE5\xA5\xBD\nFarewell,\"Bye, now\",\xE5\x86\x8D\xE8\xA7\x81\n"
        "Greeting,Again,x\nUnread,x,y");
    // The missing file comes first to show that loading goes on to the next name after logging it.
    TextHandler* handler{MakeHandler(SampleList(), {"missing.txt", "custom.txt"})};
    EXPECT_TRUE(log().Has("Custom text file not found: " + (dataDir() / "missing.txt").string()));
    EXPECT_EQ(handler->GetLocalizedText("Greeting"), "Hello");
    EXPECT_EQ(handler->GetLocalizedText("Farewell", Type::Custom), "Bye, now");
    // A custom line counts only when a line break ends it, so three lines are read and lineCount
    // is 3. The CSV tables differ: their last row is read without one, as the key Last in
    // SampleList shows.
    EXPECT_EQ(handler->GetLocalizedText("Unread"), "Unread") << "the piece after the last line break is not read";
    EXPECT_TRUE(log().Has("Please fix. custom.txt Greeting line: 3")) << "the first entry of a key wins";
    EXPECT_EQ(handler->lineCount, 3);
    handler->SetLanguage(Language::CN);
    EXPECT_EQ(handler->GetLocalizedText("Greeting"), "\xE4\xBD\xA0\xE5\xA5\xBD");
}

TEST_F(LocalizationTest, FontsByTypeAndLanguage) {
    TextHandler* handler{MakeHandler(SampleList())};
    // The first font of a type's list is the one returned, even for JP, so "unused" never appears.
    // A type whose list is empty gives an empty name.
    handler->fontAsset = {"regular", "unused"};
    handler->lightFontAsset = {"light"};
    EXPECT_EQ(handler->GetLocalizedFont(FontType::Normal, Language::JP), "regular");
    EXPECT_EQ(handler->GetLocalizedFont(FontType::Light, Language::EN), "light");
    EXPECT_EQ(handler->GetLocalizedFont(FontType::Bold, Language::EN), "") << "no bold fonts given";
    EXPECT_EQ(handler->GetThaiFont(), "thai");
    EXPECT_EQ(handler->GetDefaultFont(), "default");
    static const struct {
        Language language;
        const char* font;
    } cases[] = {{Language::CN, "cjk-sc"}, {Language::ZH_TW, "cjk-tc"}, {Language::JP, "cjk-jp"},
                 {Language::KR, "cjk-kr"}, {Language::TH, "thai"},      {Language::VN, "default"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.language));
        EXPECT_EQ(handler->GetFontFor(c.language), c.font);
    }
    handler->SetLanguage(Language::KR);
    // The default font follows the current language: it was "default" under English and becomes
    // the Korean font after the switch.
    EXPECT_EQ(handler->GetDefaultFont(), "cjk-kr");
}

}  // namespace
