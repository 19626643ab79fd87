/*
 * Times a press on its object and loads the SDK test scene once it has lasted long enough. A
 * pointer press starts the timing, Update checks it frame by frame, and a release, a move too far
 * or disabling the object ends it.
 */
#include "scenes/SdkTestSceneOpener.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/gui/Input.h"
#include "engine/gui/PointerEventData.h"
#include "scenes/SdkTestScene.h"

void SdkTestSceneOpener::OnPointerDown(engine::PointerEventData& eventData) {
    held_ = true;
    heldSeconds_ = 0.0F;
    pressedAt_ = eventData.position;
}

void SdkTestSceneOpener::OnPointerUp(engine::PointerEventData& eventData) {
    (void)eventData;
    held_ = false;
}

void SdkTestSceneOpener::Update() {
    if (!held_) {
        return;
    }
    const engine::Vector2 moved{engine::Input::mousePosition() - pressedAt_};
    // Compares squares to spare the root: a move of (20, 15) gives 625, more than 24 * 24 = 576,
    // and cancels. Polling the button also ends a press whose release did not reach OnPointerUp.
    if (!engine::Input::GetMouseButton(0) || moved.x * moved.x + moved.y * moved.y > kSlopPixels * kSlopPixels) {
        held_ = false;
        return;
    }
    heldSeconds_ += engine::Time::unscaledDeltaTime();
    if (heldSeconds_ >= kHoldSeconds) {
        // Cleared before the load so that a further Update does not request the scene again.
        held_ = false;
        engine::SceneManager::LoadScene(SdkTestScene::Name);
    }
}
