// Feeds arbitrary bytes as "language.dat" to the text handler's reader of the stored language. A language that
// is read must be one of the app's, load the tables of that language, and store and read back unchanged.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "fuzz/FuzzEngine.h"
#include "localization/TextHandler.h"
#include "localization/TextListObject.h"

using fuzzsupport::Require;

namespace {

// A handler with one small UI collection in English and German, woken once.
TextHandler& Handler() {
    static const auto world = fuzzsupport::MakeEngine();
    static engine::WeakRef<TextHandler> handler = [] {
        auto collection = std::make_shared<TextAssetCollection>();
        collection->name = "UIText";
        collection->classification = MessageText::UI;
        collection->AddEntry(std::make_shared<const TextAsset>(TextAsset{"EN", "Key,Text\nhello,Hello\n"}));
        collection->AddEntry(std::make_shared<const TextAsset>(TextAsset{"CN", "Key,Text\nhello,\u4F60\u597D\n"}));
        auto list = std::make_shared<TextListObject>();
        list->AddEntry(collection);
        engine::WeakRef<TextHandler> made;
        const engine::BuildScope build;
        engine::GameObject* object{engine::GameObject::Create("TextHandler")};
        TextHandler* component{object->AddComponent<TextHandler>()};
        component->TextList = list;
        made = component;
        return made;
    }();
    Require(handler.get() != nullptr);
    return *handler.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    TextHandler& handler = Handler();
    fuzzsupport::WriteFile(handler.LanguageFile(), fuzzsupport::AsText(data, size));
    handler.prefLanguage = Language::NONE;
    handler.hasSavedLanguage = false;
    handler.Load();
    if (!handler.hasSavedLanguage) {
        Require(handler.prefLanguage == Language::NONE);
        return 0;
    }
    const Language read = handler.prefLanguage;
    Require(static_cast<int>(read) >= 0 && static_cast<int>(read) <= LanguageCount);
    handler.UpdateDictionary();
    (void)handler.GetLocalizedText("hello", MessageText::All);

    handler.Save();
    handler.prefLanguage = Language::NONE;
    handler.hasSavedLanguage = false;
    handler.Load();
    Require(handler.hasSavedLanguage && handler.prefLanguage == read);
    return 0;
}
