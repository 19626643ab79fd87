/*
 * Lowers a canvas group's opacity frame by frame, adding the group if the object has none, then
 * deactivates the object.
 */
#include "ui/FadeOutOnEnable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/gui/CanvasGroup.h"

void FadeOutOnEnable::OnEnable() { StartTask(FadeTask()); }

engine::Task FadeOutOnEnable::FadeTask() {
    engine::CanvasGroup* group{GetComponent<engine::CanvasGroup>()};
    if (group == nullptr) {
        group = gameObject().AddComponent<engine::CanvasGroup>();
    }
    engine::WeakRef<engine::CanvasGroup> opacity{group};
    float t{0.0F};
    while (t < 1.0F) {
        if (opacity) {
            opacity->alpha = 1.0F - t;
        }
        co_await engine::NextFrame();
        // A duration of 0 or less counts as a full step, so the fade ends after one frame without
        // a division by zero.
        t += duration > 0.0F ? engine::Time::deltaTime() / duration : 1.0F;
    }
    gameObject().SetActive(false);
}
