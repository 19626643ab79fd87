/*
 * Keeps the single table that ties a scene name to the function that builds it. The name list, the
 * name check, and the registration with the engine's SceneManager all walk this table, so they
 * cannot disagree about which scenes exist.
 */
#include "scenes/SceneRegistry.h"

#include <algorithm>

#include "scenes/DevicesScreen.h"
#include "scenes/FirstScene.h"
#include "scenes/GalleryScene.h"
#include "scenes/LinkMonitorScene.h"
#include "scenes/LoadingScreenScene.h"
#include "scenes/SdkTestScene.h"
#include "scenes/SplashScene.h"

const std::vector<SceneRegistry::Entry>& SceneRegistry::Scenes() {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const std::vector<Entry> scenes{
        {FirstScene::Name, FirstScene::Build},
        {SplashScene::Name, SplashScene::Build},
        {LoadingScreenScene::Name, LoadingScreenScene::Build},
        {DevicesScreen::Name, DevicesScreen::BuildTablet},
        {DevicesScreen::PhoneName, DevicesScreen::BuildPhone},
        {LinkMonitorScene::DirectName, LinkMonitorScene::BuildDirect},
        {GalleryScene::Name, GalleryScene::Build},
        {SdkTestScene::Name, SdkTestScene::Build},
    };
    return scenes;
}

std::vector<std::string> SceneRegistry::Names() {
    std::vector<std::string> names;
    for (const Entry& entry : Scenes()) {
        names.emplace_back(entry.name);
    }
    return names;
}

bool SceneRegistry::Has(std::string_view name) {
    const auto& scenes{Scenes()};
    // The string_view on the left makes this a comparison of characters, not of pointers; upper
    // and lower case differ.
    return std::any_of(scenes.begin(), scenes.end(), [name](const Entry& entry) { return name == entry.name; });
}

void RegisterAllScenes() {
    for (const SceneRegistry::Entry& entry : SceneRegistry::Scenes()) {
        engine::SceneManager::RegisterBuilder(entry.name, entry.builder);
    }
}

// FirstScene is also a row of the table, so the returned name passes Has.
std::string SceneRegistry::StartScene() { return FirstScene::Name; }
