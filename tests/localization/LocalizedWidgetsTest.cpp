/*
 * Checks the widgets that follow the chosen language: texts, font adjustments, pictures, a text
 * bank's fetcher and the language panel. Apart from the table of size offsets, a test starts a
 * TextHandler on the small TitleList table. Objects are built inside a BuildScope, so their fields
 * are set before the components wake at its end. The test then changes the language through the
 * handler and reads the Text or Image beside the localized component. Whether a frame is run
 * before a check matters, since some changes show at once and others after a frame or a delay.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/gui/Button.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/Image.h"
#include "engine/gui/InputField.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Text.h"
#include "engine/render/FallbackTextMeasurer.h"
#include "localization/Constants.h"
#include "localization/LanguageButton.h"
#include "localization/LanguageSettings.h"
#include "localization/LocalizeText.h"
#include "localization/LocalizedFontAdjustment.h"
#include "localization/LocalizedImage.h"
#include "localization/TextBankFetcher.h"
#include "runtime/nrbf/StringRootCodec.h"
#include "tests/localization/LocalizationFixture.h"

namespace {

using engine::GameObject;
using localizationtest::Asset;
using localizationtest::Collection;

// "Title" in English, Simplified Chinese, Japanese and Thai; the other languages fall back to English.
std::shared_ptr<const TextListObject> TitleList() {
    // A slot's index is the language's value minus one: English (1) is slot 0 and Thai (6) is slot
    // 5. Slots that are not filled stay empty strings, which is what makes those languages fall
    // back.
    std::vector<std::string> texts(14);
    texts[0] = "Key,Text\nTitle,Devices\nLong,A title of twenty-five c";
    // The texts are written as UTF-8 bytes. A hex escape takes in every hex digit after it, so a
    // plain letter from a to f or a digit can't directly follow one in the same literal.
    texts[1] = "Key,Text\nTitle,\xE8\xAE\xBE\xE5\xA4\x87\nLong,\xE8\xAE\xBE";
    texts[2] = "Key,Text\nTitle,\xE3\x83\x87\xE3\x83\x90\xE3\x82\xA4\xE3\x82\xB9\nLong,0123456789";
    texts[5] = "Key,Text\nTitle,\xE0\xB8\xAD\xE0\xB8\xB8\xE0\xB8\x9B\xE0\xB8\x81\xE0\xB8\xA3\xE0\xB8\x93\xE0\xB9\x8C";
    auto list = std::make_shared<TextListObject>();
    list->csvList.push_back(Collection("UIText", MessageText::UI, texts));
    return list;
}

// Sets up the screen and builds a Text with its LocalizeText for the tests below.
class LocalizedWidgetsTest : public localizationtest::LocalizationTest {
protected:
    // Runs before the test body, so the screen size is in place before the first widget is made.
    LocalizedWidgetsTest() { engine::GuiSystem::Current().SetScreenSize(1920, 1200); }

    // A text of `size` showing `typed`, with a LocalizeText of `key` set up by `setUp` before it wakes.
    template <class SetUp>
    LocalizeText& MakeText(
        std::string key, int size = 24, std::string typed = "typed", SetUp setUp = [](auto&) {}) {
        // Declared outside the inner block because it is needed after the BuildScope has closed.
        // It refers to the component without owning it.
        engine::WeakRef<LocalizeText> made;
        {
            // The components wake when this scope closes, so the typed text, the size and the key
            // must all be set before the closing brace.
            const engine::BuildScope build;
            GameObject* object{GameObject::Create("Text")};
            object->AddComponent<engine::RectTransform>();
            auto* text = object->AddComponent<engine::Text>();
            text->SetText(std::move(typed));
            text->SetFontSize(size);
            auto* localize = object->AddComponent<LocalizeText>();
            localize->messageKey = std::move(key);
            // Runs last, so a test can override the key or add further components to the same
            // object while nothing has woken yet.
            setUp(*localize);
            made = localize;
        }
        // Read after the scope has closed, so the caller gets a component that has already woken
        // and shown its first text.
        return *made;
    }
    // Calls that pass no set-up come here: a template parameter can't be deduced from a default
    // argument, so the empty lambda is passed on explicitly to give it a type.
    LocalizeText& MakeText(std::string key, int size = 24) {
        return MakeText(std::move(key), size, "typed", [](LocalizeText&) {});
    }

    // Dereferences the lookup without a check, so the object must carry a Text, as those from
    // MakeText do.
    static engine::Text& TextOf(LocalizeText& localize) { return *localize.gameObject().GetComponent<engine::Text>(); }
};

TEST_F(LocalizedWidgetsTest, ALanguageChangeRefreshesEveryShownTextAtOnceAndAHiddenOneWhenItShowsAgain) {
    TextHandler* handler{MakeHandler(TitleList())};
    LocalizeText& shown{MakeText("Title")};
    LocalizeText& alsoShown{MakeText("Title", 30)};
    LocalizeText& hidden{MakeText("Title")};
    RunFrame();
    // An assertion rather than an expectation: if the English text isn't there to begin with, the
    // comparisons after the change prove nothing.
    ASSERT_EQ(TextOf(shown).text(), "Devices");
    // Hidden before the change, so this text misses the refresh that the two active ones get
    // inside SetLanguage.
    hidden.gameObject().SetActive(false);

    handler->SetLanguage(Language::CN);
    EXPECT_EQ(TextOf(shown).text(), "\xE8\xAE\xBE\xE5\xA4\x87") << "without waiting for a frame";
    EXPECT_EQ(TextOf(alsoShown).text(), "\xE8\xAE\xBE\xE5\xA4\x87");
    EXPECT_EQ(TextOf(shown).font(), engine::FontKeys::ChineseSimplified);
    // Chinese has a size offset of 4, yet the sizes stay 24 and 30 and don't become 28 and 34.
    EXPECT_EQ(TextOf(shown).fontSize(), 24) << "a LocalizeText ends at its initial size";
    EXPECT_EQ(TextOf(alsoShown).fontSize(), 30);
    EXPECT_EQ(TextOf(hidden).text(), "Devices") << "left while hidden";

    // No frame is run between this and the checks, so the text and the face must be brought up to
    // date within SetActive itself.
    hidden.gameObject().SetActive(true);
    EXPECT_EQ(TextOf(hidden).text(), "\xE8\xAE\xBE\xE5\xA4\x87");
    EXPECT_EQ(TextOf(hidden).font(), engine::FontKeys::ChineseSimplified);
}

TEST_F(LocalizedWidgetsTest, TheChosenLanguageIsStoredAndKeptAfterARestart) {
    MakeHandler(TitleList())->SetLanguage(Language::CN);
    EXPECT_TRUE(std::filesystem::exists(LanguageFile()));
    RestartEngine();
    engine::GuiSystem::Current();
    // A locale that differs from the stored choice. German has no Title text and would show
    // "Devices", so the Chinese text below can only come from the stored language.
    systemLocale_ = "de_DE.UTF-8";
    MakeHandler(TitleList());
    LocalizeText& title{MakeText("Title")};
    EXPECT_EQ(TextOf(title).text(), "\xE8\xAE\xBE\xE5\xA4\x87");
}

TEST_F(LocalizedWidgetsTest, WhatATextShows) {
    MakeHandler(TitleList());
    // In the replacement row "vice" inside "Devices" becomes "tail", which gives "De" + "tail" +
    // "s" = "Details". With an empty second text nothing is cut out, so the result is "Devices"
    // and not "Des".
    static const struct {
        const char* name;
        const char* key;
        bool allCaps;
        const char* replaceText;
        const char* replacedText;
        const char* shows;
    } cases[] = {
        {"the key's text", "Title", false, "", "", "Devices"},
        {"a key missing from the tables shows itself", "UI_NoSuchKey", false, "", "", "UI_NoSuchKey"},
        {"no key keeps the typed text", "", false, "", "", "typed"},
        {"all caps without a key upper-cases the typed text", "", true, "", "", "TYPED"},
        {"all caps with a key", "Title", true, "", "", "DEVICES"},
        {"replacement", "Title", false, "vice", "tail", "Details"},
        {"a replacement needs both texts", "Title", false, "vice", "", "Devices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case is captured by reference, which is fine because the set-up runs inside
        // MakeText, before the loop moves on.
        LocalizeText& text{MakeText(c.key, 24, "typed", [&c](LocalizeText& t) {
            t.allCaps = c.allCaps;
            t.replaceText = c.replaceText;
            t.replacedText = c.replacedText;
        })};
        EXPECT_EQ(TextOf(text).text(), c.shows);
    }
}

TEST_F(LocalizedWidgetsTest, KeysAreChangedClearedAndCopiedIntoAnInputField) {
    MakeHandler(TitleList());
    // Starts without a key, so the text stays "typed" until UpdateKey gives it one.
    LocalizeText& text{MakeText("", 24, "typed", [](LocalizeText& t) {
        t.b_input = true;
        // The input field is added during set-up, so it is already on the object when the
        // LocalizeText wakes.
        t.gameObject().AddComponent<engine::InputField>();
    })};
    text.UpdateKey("Title");
    EXPECT_EQ(TextOf(text).text(), "Devices");
    EXPECT_EQ(text.gameObject().GetComponent<engine::InputField>()->text(), "Devices");
    // Clearing the key also blanks the text; it does not bring back "typed".
    text.ClearKey();
    EXPECT_EQ(TextOf(text).text(), "");
    // With the key gone a language change has nothing to look up. Had the old key been kept, the
    // Chinese title would appear here.
    TextHandler::instance()->SetLanguage(Language::CN);
    EXPECT_EQ(TextOf(text).text(), "") << "no key: the text stays as it is";
}

TEST_F(LocalizedWidgetsTest, ThaiShowsOnePointSmallerInTheCurrentFaceThenTheThaiFaceAtItsSizeAfterATenthOfASecond) {
    TextHandler* handler{MakeHandler(TitleList())};
    LocalizeText& text{MakeText("Title", 24)};
    RunFrame();
    int fontUpdates{0};
    text.e_OnModFont += [&fontUpdates] { ++fontUpdates; };
    // With steps of 0.02 s the waits below are whole numbers of frames: 4 frames reach 0.08 s,
    // just short of the 0.1 s delay, and 2 more reach 0.12 s, just past it.
    SetFrameStep(0.02);
    handler->SetLanguage(Language::TH);
    EXPECT_EQ(fontUpdates, 1);
    // The first stage happens inside SetLanguage: 24 - 1 = 23, still in the old face. The second
    // stage, after the delay, swaps the face and restores 24.
    EXPECT_EQ(TextOf(text).fontSize(), 23);
    EXPECT_EQ(TextOf(text).font(), engine::FontKeys::Default);
    AdvanceSeconds(0.08);
    EXPECT_EQ(TextOf(text).fontSize(), 23) << "still before 0.1 s";
    AdvanceSeconds(0.04);
    EXPECT_EQ(TextOf(text).fontSize(), 24);
    EXPECT_EQ(TextOf(text).font(), engine::FontKeys::Thai);

    handler->SetLanguage(Language::EN);
    EXPECT_EQ(TextOf(text).font(), engine::FontKeys::Default);
    // Twice the Thai delay, so a switch that was still waiting would have shown by now.
    AdvanceSeconds(0.2);
    EXPECT_EQ(TextOf(text).font(), engine::FontKeys::Default) << "a pending Thai switch never outlives the choice";
}

// The offsets show up differently by widget: Thai takes a LocalizeText from 24 to 23 until its
// face arrives, and a TextBankFetcher keeps its Chinese offset, 20 + 4 = 24.
TEST_F(LocalizedWidgetsTest, TheSizeOffsetsByLanguage) {
    static const struct {
        Language language;
        int offset;
    } cases[] = {{Language::NONE, 0}, {Language::EN, 0}, {Language::CN, 4}, {Language::ZH_TW, 4},
                 {Language::TH, -1},  {Language::DE, 0}, {Language::MY, 0}, {Language::VN, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.language));
        EXPECT_EQ(Constants::FontSizeAdjustment(c.language), c.offset);
    }
}

TEST_F(LocalizedWidgetsTest, ALongJapaneseTextShrinksByItsModifierAndAShortOneKeepsItsSize) {
    MakeHandler(TitleList())->SetLanguage(Language::JP);
    // The return type is spelled out because a plain lambda would return the Text by value instead
    // of a reference to the one on the object.
    const auto make = [this](const std::string& typed) -> engine::Text& {
        // The empty key keeps the typed text, so the test alone decides how long the text is.
        LocalizeText& text{MakeText("", 30, typed, [](LocalizeText& t) {
            auto* adjustment = t.gameObject().AddComponent<LocalizedFontAdjustment>();
            // The entry holds the language, the size modifier, the length from which it applies,
            // and an overwrite switch with its size. Here 25 characters reach 20, so 30 * 0.8 =
            // 24, while 10 characters don't and stay at 30.
            adjustment->sizes.push_back({Language::JP, 0.8F, 20, false, 0.0F});
        })};
        return TextOf(text);
    };
    engine::Text& longText{make(std::string(25, 'x'))};
    engine::Text& shortText{make(std::string(10, 'x'))};
    RunFrame();
    EXPECT_EQ(longText.fontSize(), 24);
    EXPECT_EQ(shortText.fontSize(), 30);
    EXPECT_FLOAT_EQ(longText.gameObject().GetComponent<LocalizedFontAdjustment>()->targetsize, 24.0F);
}

TEST_F(LocalizedWidgetsTest, AFontAdjustmentTakesItsLanguagesEntryOrTheFallbackAndCountsUtf16Units) {
    TextHandler* handler{MakeHandler(TitleList())};
    // The threshold is inclusive: "twelve chars" is exactly 12 units long and meets the Japanese
    // entry's 12, giving 30 * 0.5 = 15. The six characters of the last row take 24 bytes in UTF-8
    // but 12 units in UTF-16, so they meet it as well; counted as characters they would be 6 and
    // stay at 30.
    static const struct {
        const char* name;
        Language language;
        const char* typed;
        int size;
    } cases[] = {
        {"fallback with an overwritten size", Language::EN, "twelve chars", 18},
        {"a language entry wins over the fallback", Language::JP, "twelve chars", 15},
        {"below the entry's threshold", Language::JP, "short", 30},
        // Six characters outside the basic plane count twice each.
        {"UTF-16 code units", Language::JP,
         "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the text is made, so the text wakes in this language and no change of
        // language reaches it afterwards.
        handler->SetLanguage(c.language);
        LocalizeText& text{MakeText("", 30, c.typed, [](LocalizeText& t) {
            auto* adjustment = t.gameObject().AddComponent<LocalizedFontAdjustment>();
            adjustment->sizes.push_back({Language::JP, 0.5F, 12, false, 0.0F});
            // The switch is on, so a text of 10 units or more gets the size 18 outright. The
            // modifier of 1.0 alone would have left it at 30.
            adjustment->fallbackSizing = {Language::NONE, 1.0F, 10, true, 18.0F};
        })};
        RunFrame();
        EXPECT_EQ(TextOf(text).fontSize(), c.size);
    }
}

TEST_F(LocalizedWidgetsTest, AFaceMissingOnTheMachineIsReportedOnceAndTheDefaultFaceShowsTheText) {
    // This measurer knows two faces, the default and the Thai one, so the Japanese face asked for
    // below is missing. It is installed before the handler and the texts exist.
    engine::GuiSystem::Current().SetTextMeasurer(std::make_shared<engine::FallbackTextMeasurer>(
        std::vector<std::string>{std::string{engine::FontKeys::Default}, std::string{engine::FontKeys::Thai}}));
    MakeHandler(TitleList())->SetLanguage(Language::JP);
    LocalizeText& first{MakeText("Title")};
    // A second text asks for the same missing face, so that the count below can show that the
    // report isn't repeated per text.
    LocalizeText& second{MakeText("Title")};
    RunFrame();
    EXPECT_EQ(TextOf(first).font(), engine::FontKeys::Default);
    EXPECT_EQ(TextOf(second).font(), engine::FontKeys::Default);
    // Only the face falls back; the text itself stays Japanese.
    EXPECT_EQ(TextOf(first).text(), "\xE3\x83\x87\xE3\x83\x90\xE3\x82\xA4\xE3\x82\xB9");
    EXPECT_EQ(log().Count("Font not found: cjk-jp"), 1);
}

TEST_F(LocalizedWidgetsTest, ABadStoredLanguageOrACustomRowWithoutTheLanguageShowsNoEmptyText) {
    {
        // Binary mode keeps the bytes as written, without any newline conversion. The enclosing
        // block closes the stream, so the whole file is on disk before a handler reads it.
        std::ofstream custom{dataDir() / "custom.txt", std::ios::binary};
        // A key column and the English column only: no German text.
        const std::u16string rows{u"Custom_Only,English only\n"};
        for (const char16_t unit : rows) {
            // Writes UTF-16 with the low byte first and no byte order mark: 'C' (0x0043) goes out
            // as 43 00.
            custom.put(static_cast<char>(unit & 0xFF));
            custom.put(static_cast<char>(unit >> 8));
        }
    }
    // German has no text in TitleList and no column in the custom row, so both lookups have to
    // fall back.
    systemLocale_ = "de_DE.UTF-8";
    static const struct {
        const char* name;
        // The text stored in the language file. 15 is one past the last valid value, and the
        // quotes around XX are part of what is stored.
        const char* stored;
    } cases[] = {{"no language", "0"}, {"outside the fourteen", "15"}, {"a name that is none", "\"XX\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes{runtime::nrbf::StringRootCodec::Encode(c.stored)};
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the restart.
        std::ofstream{LanguageFile(), std::ios::binary}.write(reinterpret_cast<const char*>(bytes.data()),
                                                              static_cast<std::streamsize>(bytes.size()));
        RestartEngine();
        engine::GuiSystem::Current();
        MakeHandler(TitleList(), {"custom.txt"});
        LocalizeText& title{MakeText("Title")};
        LocalizeText& custom{MakeText("Custom_Only")};
        EXPECT_EQ(TextOf(title).text(), "Devices");
        // Asks only that something is shown, without fixing which fallback the custom row takes.
        EXPECT_FALSE(TextOf(custom).text().empty());
    }
}

TEST_F(LocalizedWidgetsTest, ALocalizedImageShowsItsLanguagesPictureAndKeepsItsOwnWhereThereIsNone) {
    TextHandler* handler{MakeHandler(TitleList())};
    engine::WeakRef<engine::Image> image;
    {
        const engine::BuildScope build;
        GameObject* object{GameObject::Create("Picture")};
        object->AddComponent<engine::RectTransform>();
        image = object->AddComponent<engine::Image>();
        image->sprite = "pictures/own.svg";
        auto* localized = object->AddComponent<LocalizedImage>();
        localized->EN_sprite = "pictures/en.svg";
        localized->CN_sprite = "pictures/cn.svg";
        localized->TH_sprite = "pictures/th.svg";
    }
    // The English picture has replaced the object's own as soon as the scope closed, without a
    // frame or a language change.
    EXPECT_EQ(image->sprite.path(), "pictures/en.svg");
    // The rows depend on their order: a language without a picture leaves the one on display, so
    // Japanese still shows the Chinese picture and German the Thai one.
    static const struct {
        Language language;
        const char* shows;
    } cases[] = {{Language::CN, "pictures/cn.svg"},
                 {Language::JP, "pictures/cn.svg"},  // an empty entry
                 {Language::TH, "pictures/th.svg"},
                 {Language::DE, "pictures/th.svg"}};  // no entry
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.language));
        handler->SetLanguage(c.language);
        EXPECT_EQ(image->sprite.path(), c.shows);
    }
}

TEST_F(LocalizedWidgetsTest, ATextBankFetcherKeepsTheSizeOffsetAndSettlesItsListAfterAWhile) {
    MakeHandler(TitleList())->SetLanguage(Language::CN);
    engine::WeakRef<engine::Text> text;
    engine::WeakRef<engine::VerticalLayoutGroup> list;
    {
        const engine::BuildScope build;
        GameObject* parent{GameObject::Create("List")};
        parent->AddComponent<engine::RectTransform>();
        list = parent->AddComponent<engine::VerticalLayoutGroup>();
        auto* bank = parent->AddComponent<TextBank>();
        // The position picks the language: English first, then Chinese. The bank sits on the list
        // object and the fetcher on its child.
        bank->sourceTextAssets = {Asset("BankEN", "Key,Text\nHint,hint\n"), Asset("BankCN", "Key,Text\nHint,tip\n")};
        GameObject* object{GameObject::Create("Hint", parent)};
        object->AddComponent<engine::RectTransform>();
        text = object->AddComponent<engine::Text>();
        text->SetFontSize(20);
        auto* fetcher = object->AddComponent<TextBankFetcher>();
        // The fetcher is handed its bank and key before it wakes, since it starts its work from
        // them.
        fetcher->textBank = bank;
        fetcher->messageKey = "Hint";
        fetcher->allCaps = true;
    }
    EXPECT_EQ(text->text(), "") << "set at the end of the frame";
    RunFrame();
    EXPECT_EQ(text->text(), "TIP");
    // The Chinese offset stays here: 20 + 4 = 24. A LocalizeText would have ended at 20.
    EXPECT_EQ(text->fontSize(), 24);
    EXPECT_EQ(text->font(), engine::FontKeys::Default) << "the face is left alone";
    // Checked once before and once after the wait, to show that the spacing is not set together
    // with the text but some time later.
    EXPECT_FLOAT_EQ(list->spacing, 0.0F);
    AdvanceSeconds(0.8);
    EXPECT_FLOAT_EQ(list->spacing, 15.0F);
}

TEST_F(LocalizedWidgetsTest, TheLanguagePanelAppliesAChoiceAndTheCurrentLanguageCannotBePressed) {
    TextHandler* handler{MakeHandler(TitleList())};
    engine::WeakRef<LanguageSettings> settings;
    std::vector<engine::WeakRef<engine::Button>> buttons;
    // Collects the calls to both hooks in one list, so the test can check their order too. The
    // hooks hold a reference to it.
    std::vector<std::string> calls;
    {
        const engine::BuildScope build;
        GameObject* panel{GameObject::Create("LanguagePanel")};
        GameObject* parent{GameObject::Create("Buttons", panel)};
        for (const Language language : {Language::EN, Language::CN, Language::TH}) {
            GameObject* object{GameObject::Create(ToString(language), parent)};
            object->AddComponent<engine::RectTransform>();
            buttons.emplace_back(object->AddComponent<engine::Button>());
            object->AddComponent<LanguageButton>()->language = language;
        }
        // A child without a LanguageButton, which the panel must pass over: three buttons are
        // expected from four children.
        GameObject::Create("NotAButton", parent);
        settings = panel->AddComponent<LanguageSettings>();
        settings->buttonsParent = parent;
        settings->setDevicesPageActive = [&calls](bool active) { calls.push_back(active ? "show page" : "hide page"); };
        settings->delayEnablePanel = [&calls](float delay) { calls.push_back("panel in " + std::to_string(delay)); };
    }
    LocalizeText& title{MakeText("Title")};
    RunFrame();
    // The checks that follow are about the three buttons, so the test stops if the panel did not
    // find them.
    ASSERT_EQ(settings->buttons.size(), 3u);
    EXPECT_FALSE(buttons[0]->interactable);
    EXPECT_TRUE(buttons[1]->interactable);

    buttons[0]->Press();
    EXPECT_FALSE(log().HasFragment("Language set to: ")) << "the current language's button does nothing";
    // The press does all of its work before returning: the handler, the log, the shown title and
    // both buttons are checked without running a frame.
    buttons[1]->Press();
    EXPECT_EQ(handler->GetLanguage(), Language::CN);
    EXPECT_TRUE(log().Has("Language set to: CN"));
    EXPECT_EQ(TextOf(title).text(), "\xE8\xAE\xBE\xE5\xA4\x87");
    EXPECT_TRUE(buttons[0]->interactable);
    EXPECT_FALSE(buttons[1]->interactable);

    settings->BackToKelvaraMenu();
    EXPECT_FALSE(settings->gameObject().activeSelf());
    // Changed while the panel is inactive, so its buttons still mark Chinese until it is opened
    // again.
    handler->SetLanguage(Language::TH);
    settings->GoToLanguagePanel();
    // The list covers both calls above. Going to the panel hides the page and asks for a delayed
    // opening; the hook here merely records that, so the test activates the panel itself.
    EXPECT_EQ(calls, (std::vector<std::string>{"show page", "hide page", "panel in 0.600000"}));
    settings->gameObject().SetActive(true);
    EXPECT_FALSE(buttons[2]->interactable) << "opening the panel marks the language in use";
    EXPECT_TRUE(buttons[1]->interactable);
}

}  // namespace
