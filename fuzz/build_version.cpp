// Feeds arbitrary text as the build-version asset to the version text of the app. Whatever the asset holds,
// the text shown must be the one the shared values make.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/VersionChecker.h"
#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/gui/Text.h"
#include "fuzz/FuzzEngine.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    static const auto world = fuzzsupport::MakeEngine();
    VersionChecker::buildVersion.clear();
    VersionChecker::appVersion.clear();

    engine::GameObject* object{engine::GameObject::Create("VersionText")};
    auto* text = object->AddComponent<engine::Text>();
    {
        engine::BuildScope build;
        auto* checker = object->AddComponent<VersionChecker>();
        checker->versionText = text;
        checker->buildVersionTextAsset =
            std::make_shared<const TextAsset>(TextAsset{"build-version", std::string{fuzzsupport::AsText(data, size)}});
    }
    Require(text->text() == VersionChecker::VersionText());
    engine::Object::DestroyImmediate(object);
    // A frame drops the destroyed behaviours from the queue of those that have not started, as the app's next
    // frame would.
    world->RunFrame();
    return 0;
}
