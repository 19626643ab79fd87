/*
 * Builds the handler object under the given parent, fills its fields from the manifest and the
 * standard font keys before it can wake, and returns the component if it still exists afterwards.
 */
#include "localization/TextHandlerSetup.h"

#include "engine/core/Application.h"
#include "engine/core/BuildScope.h"
#include "engine/core/Log.h"
#include "engine/core/WeakRef.h"
#include "engine/render/TextStyle.h"
#include "localization/TextHandler.h"

std::filesystem::path TextListManifestPath() {
    return std::filesystem::path{engine::Application::assetsPath()} / "text" / "TextList.json";
}

TextHandler* AddTextHandler(engine::GameObject& parent) {
    auto list{TextListObject::LoadManifest(TextListManifestPath())};
    if (!list) {
        engine::Log::Error(list.error());
    }
    // Held weakly because the handler may wake when the scope below closes and destroy itself in
    // favour of a running one; a raw pointer would then dangle, whereas this yields nullptr.
    engine::WeakRef<TextHandler> created;
    {
        // Outside a scene build the handler would wake inside AddComponent; the scope lets the fields be set
        // first, as scene data is.
        const engine::BuildScope build;
        engine::GameObject* object{engine::GameObject::Create("TextHandler", &parent)};
        TextHandler* handler{object->AddComponent<TextHandler>()};
        handler->TextList = list ? *list : nullptr;
        const std::string defaultKey{engine::FontKeys::Default};
        handler->fontAsset = {defaultKey};
        handler->lightFontAsset = {defaultKey};
        handler->boldFontAsset = {defaultKey};
        handler->thaiFont = std::string{engine::FontKeys::Thai};
        handler->defaultFont = defaultKey;
        created = engine::WeakRef<TextHandler>{handler};
    }
    return created.get();
}
