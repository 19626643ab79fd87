/*
 * Keeps the texts of one language in four key-to-text tables and serves lookups, fonts and
 * formatted values. On waking, the language comes from Load or, failing that, from the system;
 * UpdateDictionary then fills the tables and onLanguageSet tells the listeners. SetLanguage ends
 * the same way and stores the choice as well. Asset tables go through PopulateDictionaries and
 * custom files through LoadCustomTexts, both ending in TextTableReader. prefLanguage is the state
 * they share: changing it without UpdateDictionary leaves the tables in the former language.
 */
#include "localization/TextHandler.h"

#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/PersistentSingleton.h"
#include "localization/LocalizedFormat.h"
#include "localization/SystemLanguage.h"
#include "localization/TextTableReader.h"
#include "runtime/Format.h"
#include "runtime/Json.h"
#include "runtime/Strings.h"
#include "runtime/Utf8.h"
#include "runtime/WholeFile.h"
#include "runtime/nrbf/StringRootCodec.h"

using Singleton = engine::PersistentSingleton<TextHandler>;

TextHandler* TextHandler::instance() { return Singleton::instance(); }

void TextHandler::Awake() {
    // The claim comes first, so a handler that does not get it leaves before it reads files or
    // raises onLanguageSet.
    if (!Singleton::Claim(this)) {
        return;
    }
    Load();
    // A detected language is not saved here, so the system is asked again at the next start until
    // SetLanguage has stored a choice.
    if (!hasSavedLanguage) {
        prefLanguage = SystemLanguage::Detect();
    }
    UpdateDictionary();
    onLanguageSet.Invoke();
}

void TextHandler::OnDestroy() { Singleton::Release(this); }

std::string TextHandler::GetLocalizedText(std::string_view messageKey, MessageTextType messageType) const {
    const std::string key{messageKey};
    // Slots left null end the search below. Slot order is precedence: with All, a key held by both
    // the UI and the Game table shows the UI text.
    const Table* tables[4]{};
    switch (messageType) {
        case MessageTextType::All:
            tables[0] = &uiMessageLookup;
            tables[1] = &gameMessageLookup;
            tables[2] = &otherMessageLookup;
            tables[3] = &customMessageLookup;
            break;
        case MessageTextType::UI:
            tables[0] = &uiMessageLookup;
            break;
        case MessageTextType::Game:
            tables[0] = &gameMessageLookup;
            break;
        case MessageTextType::Other:
            tables[0] = &otherMessageLookup;
            break;
        case MessageTextType::Custom:
            tables[0] = &customMessageLookup;
            break;
        default:
            return {};
    }
    // The key stands in until a table has it. A found entry wins even when its text is empty, and
    // a key used as fallback passes through Present like any text.
    std::string text{key};
    for (const Table* table : tables) {
        if (table == nullptr) {
            break;
        }
        if (const auto it{table->find(key)}; it != table->end()) {
            text = it->second;
            break;
        }
    }
    return TextTableReader::Present(text, prefLanguage);
}

void TextHandler::SetLanguage(Language language) {
    prefLanguage = language;
    // The tables are rebuilt before the event, so a listener that calls GetLocalizedText gets the
    // new language. A failed Save is only logged; the new language still holds for this run.
    UpdateDictionary();
    Save();
    onLanguageSet.Invoke();
}

void TextHandler::SetLanguage(int index) {
    // Index 0 is EN and 13 is VN; NONE has no index.
    const auto language{LanguageFromValue(static_cast<long long>(index) + 1)};
    // Widening to long long before adding 1 keeps the largest int from overflowing. The sign test
    // stands beside the lookup because index -1 becomes 0, the number of NONE, which cannot be
    // chosen by index.
    if (index < 0 || !language) {
        engine::Log::Error(runtime::Format("Language index out of range: {0}", index));
        return;
    }
    SetLanguage(*language);
}

std::string TextHandler::GetLocalizedFont(FontType fontType, Language language) const {
    (void)language;
    const std::vector<std::string>* list{nullptr};
    switch (fontType) {
        case FontType::Normal:
            list = &fontAsset;
            break;
        case FontType::Light:
            list = &lightFontAsset;
            break;
        case FontType::Bold:
            list = &boldFontAsset;
            break;
        default:
            return {};
    }
    return list->empty() ? std::string{} : list->front();
}

std::string TextHandler::GetDefaultFont() const {
    if (const auto it{languageFonts.find(prefLanguage)}; it != languageFonts.end()) {
        return it->second;
    }
    return defaultFont;
}

std::string TextHandler::GetFontFor(Language language) const {
    const Language resolved{Resolve(language)};
    // Thai is answered before the map is consulted, so an entry for TH in languageFonts would have
    // no effect here, while GetDefaultFont would return it.
    if (resolved == Language::TH) {
        return thaiFont;
    }
    if (const auto it{languageFonts.find(resolved)}; it != languageFonts.end()) {
        return it->second;
    }
    return defaultFont;
}

std::filesystem::path TextHandler::LanguageFile() const {
    return std::filesystem::path{engine::Application::persistentDataPath()} / LanguageFileName;
}

void TextHandler::Save() {
    const std::filesystem::path folder{engine::Application::persistentDataPath()};
    std::error_code error;
    // The error_code overload reports a folder that cannot be made without throwing; the write
    // below then fails and logs the problem.
    std::filesystem::create_directories(folder, error);
    // The stored JSON is the language's number.
    const std::string json{runtime::ToJsonCompact(runtime::Json(static_cast<int>(prefLanguage)))};
    // The JSON text becomes the one string of the stream: EN, number 1, is stored as the string
    // "1". Load undoes the steps in reverse, first the stream and then the JSON.
    const std::vector<std::uint8_t> bytes{runtime::nrbf::StringRootCodec::Encode(json)};
    const auto written{engine::AtomicFile::Write(
        LanguageFile(), std::span<const std::byte>{reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()})};
    if (!written) {
        engine::Log::Error("Could not save the language: " + written.error());
        return;
    }
    hasSavedLanguage = true;
    engine::Log::Info("Saving Language");
}

void TextHandler::Load() {
    runtime::WholeFile::Failure failure{runtime::WholeFile::Failure::None};
    const auto bytes{runtime::WholeFile::ReadBytes(LanguageFile(), MaxLanguageFileBytes, &failure)};
    // The message holds because each failing path returns before hasSavedLanguage is set, which is
    // what makes Awake detect the system language.
    const auto fail = [](const std::string& why) {
        engine::Log::Error("Could not read the stored language (" + why + "); the system language is used");
    };
    if (!bytes) {
        // Having no file is normal until a choice has been saved, so that case returns without an
        // error line.
        if (failure != runtime::WholeFile::Failure::Missing) {
            fail(bytes.error());
        }
        return;
    }
    auto text{runtime::nrbf::StringRootCodec::Decode(*bytes)};
    if (!text) {
        fail(text.error());
        return;
    }
    auto json{runtime::ParseJson(*text)};
    if (!json) {
        fail("not JSON: " + json.error());
        return;
    }
    // The language's number; a member name is read too.
    std::optional<Language> language;
    if (json->is_number_integer()) {
        language = LanguageFromValue(json->get<long long>());
    } else if (json->is_string()) {
        language = LanguageFromName(json->get<std::string>());
    }
    // NONE names no language: the desktop's language is taken instead, as for a file that names none.
    if (!language || *language == Language::NONE) {
        fail("not a language: " + *text);
        return;
    }
    prefLanguage = *language;
    hasSavedLanguage = true;
    engine::Log::Info("Loaded Language: " + ToString(prefLanguage));
}

void TextHandler::UpdateDictionary() {
    // The two loaders use the language number differently: for EN, 1, custom files read column 1,
    // since column 0 holds the key, while asset collections read slot 0.
    LoadCustomTexts();
    PopulateDictionaries(MessageText::Game, static_cast<int>(prefLanguage), gameMessageLookup);
    PopulateDictionaries(MessageText::UI, static_cast<int>(prefLanguage), uiMessageLookup);
    PopulateDictionaries(MessageText::Other, static_cast<int>(prefLanguage), otherMessageLookup);
}

void TextHandler::LoadCustomTexts() {
    customMessageLookup.clear();
    const std::filesystem::path folder{engine::Application::persistentDataPath()};
    // The files share one table and the reader keeps the first entry of a key, so an earlier file
    // wins over a later one. An unreadable file is skipped without stopping the rest.
    for (const std::string& name : stringList) {
        const std::filesystem::path file{folder / name};
        runtime::WholeFile::Failure failure{runtime::WholeFile::Failure::None};
        const auto bytes{runtime::WholeFile::Read(file, TextAsset::kMaxBytes, &failure)};
        if (!bytes) {
            engine::Log::Error(failure == runtime::WholeFile::Failure::Missing
                                   ? "Custom text file not found: " + file.string()
                                   : "Custom text file cannot be read: " + bytes.error());
            continue;
        }
        lineCount = TextTableReader::ReadCustomFile(name, runtime::FromUtf16LittleEndianBytes(*bytes),
                                                    static_cast<int>(prefLanguage), customMessageLookup);
    }
}

void TextHandler::PopulateDictionaries(MessageText TextClassification, int languageID, Table& targetDictionary) {
    if (!TextList) {
        return;
    }
    const auto collections{TextList->FindAssetsByType(TextClassification)};
    if (collections.empty()) {
        return;
    }
    // Cleared only once there is something to load, and ahead of the loop, so that several
    // collections of one class add up in the table.
    targetDictionary.clear();
    for (const auto& collection : collections) {
        // Language numbers start at 1 and slots at 0: VN, number 14, reads slot 13. NONE, 0, would
        // give -1 and is raised to 0, so the EN texts load when no language is set.
        const int position{std::max(languageID - 1, 0)};
        std::shared_ptr<const TextAsset> asset{collection->AssetAt(position)};
        if (!asset) {
            // The fallback is decided per collection, so one table can hold texts of the chosen
            // language beside EN ones.
            asset = collection->AssetAt(0);
            const std::string language{ToString(static_cast<Language>(position + 1))};
            if (!asset) {
                engine::Log::Error("Text asset missing: " + collection->name + " has no " + language +
                                   " and no EN texts");
                continue;
            }
            engine::Log::Error("Text asset missing: " + collection->name + " has no " + language +
                               " texts; its EN texts are used");
        }
        TextTableReader::ReadTable(collection->name, asset->text, targetDictionary);
    }
}

std::string TextHandler::GetLocalizedUnit(std::string_view key, Language language) const {
    return LocalizedFormat::Unit(key, Resolve(language));
}

std::string TextHandler::GetLocalizedTime(int hours, int minutes, int seconds, Language language) const {
    return LocalizedFormat::Time(hours, minutes, seconds, Resolve(language));
}

std::string TextHandler::GetLocalizedDate(int day, int month, int year, Language language) const {
    // The callback lets the formatter look abbreviations up in all four tables; one that no table
    // holds comes back as itself.
    return LocalizedFormat::Date(day, month, year, Resolve(language), [this](std::string_view abbreviation) {
        return GetLocalizedText(abbreviation, MessageTextType::All);
    });
}

std::string TextHandler::GetLocalizedPrice(double value, Language language) const {
    return LocalizedFormat::Price(value, Resolve(language));
}
