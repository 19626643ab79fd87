#include "scenes/SceneRegistry.h"

#include "engine/core/SceneManager.h"
#include "scenes/FirstScene.h"
#include "scenes/GalleryScene.h"
#include "scenes/LinkMonitorScene.h"
#include "scenes/LoadingScreenScene.h"
#include "scenes/SplashScene.h"

void RegisterAllScenes() {
    engine::SceneManager::RegisterBuilder(GalleryScene::Name, GalleryScene::Build);
    engine::SceneManager::RegisterBuilder(FirstScene::Name, FirstScene::Build);
    engine::SceneManager::RegisterBuilder(SplashScene::Name, SplashScene::Build);
    engine::SceneManager::RegisterBuilder(LoadingScreenScene::Name, LoadingScreenScene::Build);
    engine::SceneManager::RegisterBuilder(LinkMonitorScene::Name, LinkMonitorScene::Build);
    engine::SceneManager::RegisterBuilder(LinkMonitorScene::PhoneName, LinkMonitorScene::BuildPhone);
}

std::string SceneRegistry::StartScene() {
    return FirstScene::Name;
}
