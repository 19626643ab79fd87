#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "localization/SystemLanguage.h"
#include "localization/TextHandler.h"
#include "localization/TextListObject.h"
#include "tests/support/EngineTest.h"

namespace localizationtest {

inline std::shared_ptr<const TextAsset> Asset(std::string name, std::string text) {
    return std::make_shared<const TextAsset>(TextAsset{std::move(name), std::move(text)});
}

// A collection with the given texts per language position (EN first); an empty text leaves the slot empty.
inline std::shared_ptr<TextAssetCollection> Collection(std::string name, MessageText classification,
                                                       const std::vector<std::string>& texts) {
    auto collection = std::make_shared<TextAssetCollection>();
    collection->name = std::move(name);
    collection->classification = classification;
    for (std::size_t i{0}; i < texts.size(); ++i) {
        collection->csvList.push_back(texts[i].empty() ? nullptr
                                                       : Asset(collection->name + std::to_string(i), texts[i]));
    }
    return collection;
}

// An engine per test with the desktop language set by the test (English unless changed).
class LocalizationTest : public testsupport::EngineTest {
protected:
    LocalizationTest() {
        SystemLanguage::SetProvider([this] { return systemLocale_; });
    }
    ~LocalizationTest() override { SystemLanguage::SetProvider({}); }

    // A handler woken with its fields set, as a scene build sets them.
    TextHandler* MakeHandler(std::shared_ptr<const TextListObject> list, std::vector<std::string> stringList = {}) {
        engine::WeakRef<TextHandler> made;
        {
            const engine::BuildScope build;
            engine::GameObject* object{engine::GameObject::Create("TextHandler")};
            TextHandler* handler{object->AddComponent<TextHandler>()};
            handler->TextList = std::move(list);
            handler->stringList = std::move(stringList);
            made = handler;
        }
        return made.get();
    }

    std::filesystem::path LanguageFile() const { return dataDir() / "language.dat"; }

    std::string systemLocale_{"en_US.UTF-8"};
};

}  // namespace localizationtest
