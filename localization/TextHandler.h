#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/TextStyle.h"
#include "localization/FontType.h"
#include "localization/Language.h"
#include "localization/Language_Long.h"
#include "localization/MessageText.h"
#include "localization/TextListObject.h"

// The app's texts: chooses the language at start-up (the stored choice in "language.dat", else the desktop's
// language), loads the text tables of that language from the CSV assets of TextList into four tables (UI,
// Game, Other and the custom files), answers lookups by key, switches language on request, stores the choice,
// and hands out the fonts of a language. A persistent singleton, created with the first scene (its scene data
// is set before it wakes). Every number and date is formatted with en-US conventions whatever the language: the
// runtime's formatting knows no other culture, so there is nothing to switch. Main thread only.
class TextHandler final : public engine::Behaviour {
public:
    using MessageTextType = MessageText;
    using Table = std::unordered_map<std::string, std::string>;

    static constexpr std::string_view LanguageFileName{"language.dat"};
    // The stored language is a short string stream; a file larger than this is not one.
    static constexpr std::size_t MaxLanguageFileBytes{64u << 10};

    static TextHandler* instance();

    // Scene data.
    std::shared_ptr<const TextListObject> TextList;
    // Custom text files in the data folder (normally none).
    std::vector<std::string> stringList;
    // Font keys for Normal, Light and Bold; the first entry of each is used.
    std::vector<std::string> fontAsset;
    std::vector<std::string> lightFontAsset;
    std::vector<std::string> boldFontAsset;
    std::string thaiFont{engine::FontKeys::Thai};
    std::string defaultFont{engine::FontKeys::Default};
    // The faces of the languages whose Han characters (or Hangul) need their own glyph forms; the default font
    // of such a language is its entry here.
    std::map<Language, std::string> languageFonts{{Language::CN, std::string{engine::FontKeys::ChineseSimplified}},
                                                  {Language::ZH_TW, std::string{engine::FontKeys::ChineseTraditional}},
                                                  {Language::JP, std::string{engine::FontKeys::Japanese}},
                                                  {Language::KR, std::string{engine::FontKeys::Korean}}};

    // State.
    Language prefLanguage{Language::NONE};
    bool hasSavedLanguage{false};
    Table uiMessageLookup;
    Table gameMessageLookup;
    Table otherMessageLookup;
    Table customMessageLookup;
    int lineCount{0};
    // Raised after a language has been applied, when the tables are complete.
    engine::Event<> onLanguageSet;

    // The text of a key in the current language, from the tables of `messageType` (All: UI, Game, Other, then
    // Custom); the key itself when no table holds it. "\n" written as backslash and n becomes a line break; in
    // English the fullwidth comma becomes ",".
    std::string GetLocalizedText(std::string_view messageKey, MessageTextType messageType = MessageTextType::All) const;
    // Applies the language (also the current one again), reloads the tables, stores the choice and raises
    // onLanguageSet.
    void SetLanguage(Language language);
    // The same with language = index + 1 (index 0 is EN). An index outside the languages is logged and ignored.
    void SetLanguage(int index);
    Language GetLanguage() const { return prefLanguage; }
    Language_Long GetLanguage_Long() const { return static_cast<Language_Long>(prefLanguage); }

    // The first font key of the type's list; empty for a list without fonts. The language does not change it.
    std::string GetLocalizedFont(FontType fontType, Language language) const;
    std::string GetThaiFont() const { return thaiFont; }
    // The font of the current language other than Thai: its entry in languageFonts, else defaultFont.
    std::string GetDefaultFont() const;
    // The font for a language (NONE: the current one): thaiFont for Thai, else as GetDefaultFont.
    std::string GetFontFor(Language language) const;

    // "language.dat" in the data folder.
    void Save();
    void Load();
    std::filesystem::path LanguageFile() const;

    void UpdateDictionary();
    void PopulateDictionaries(MessageText TextClassification, int languageID, Table& targetDictionary);

    // Localized forms (NONE: the current language).
    std::string GetLocalizedUnit(std::string_view key, Language language = Language::NONE) const;
    std::string GetLocalizedTime(int hours, int minutes, int seconds, Language language = Language::NONE) const;
    std::string GetLocalizedDate(int day, int month, int year, Language language = Language::NONE) const;
    std::string GetLocalizedPrice(double value, Language language = Language::NONE) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Language Resolve(Language language) const { return language == Language::NONE ? prefLanguage : language; }
    void LoadCustomTexts();
};
