/*
 * Logs each request, then passes the scene name on to the scene manager unchanged.
 */
#include "ui/changeSceneButton.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

void changeSceneButton::changeScene(const std::string& sceneName) {
    engine::Log::Info("SCENE CHANGED FROM VESSA");
    engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Single);
}
