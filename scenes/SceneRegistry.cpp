#include "scenes/SceneRegistry.h"

#include "engine/core/SceneManager.h"
#include "scenes/GalleryScene.h"

void RegisterAllScenes() {
    engine::SceneManager::RegisterBuilder(GalleryScene::Name, GalleryScene::Build);
}

std::string SceneRegistry::StartScene() {
    return GalleryScene::Name;
}
