#include "scenes/SdkTestSceneOpener.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "scenes/SdkTestScene.h"

void SdkTestSceneOpener::OnPointerDown(engine::PointerEventData& eventData) {
    (void)eventData;
    held_ = true;
    heldSeconds_ = 0.0F;
}

void SdkTestSceneOpener::OnPointerUp(engine::PointerEventData& eventData) {
    (void)eventData;
    held_ = false;
}

void SdkTestSceneOpener::OnBeginDrag(engine::PointerEventData& eventData) {
    (void)eventData;
    held_ = false;
}

void SdkTestSceneOpener::Update() {
    if (!held_) {
        return;
    }
    heldSeconds_ += engine::Time::unscaledDeltaTime();
    if (heldSeconds_ >= kHoldSeconds) {
        held_ = false;
        engine::SceneManager::LoadScene(SdkTestScene::Name);
    }
}
