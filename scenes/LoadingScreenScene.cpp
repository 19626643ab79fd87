/*
 * Hands the building of the loading screen to UIBuild and adds nothing of its own.
 */
#include "scenes/LoadingScreenScene.h"

#include "ui/UIBuild.h"

void LoadingScreenScene::Build(engine::Scene& scene) { UIBuild::BuildLoadingScreen(scene); }
