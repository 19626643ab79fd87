#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/CanvasGroup.h"

// A small notice that fades in, stays a second and fades out, then hides its object. Showing it again at any
// point starts the whole cycle over from transparent. A show asked for while the toast cannot run its fade (from
// another object's deactivation that also leaves the toast inactive in the hierarchy), or whose fade a
// deactivation cut short, runs its cycle once the toast is enabled again. Its content is scene data. Lives on the
// toast's object; main thread only.
class ToastDisplay final : public engine::Behaviour {
public:
    static constexpr float TRANSITION_DURATION{0.4F};
    static constexpr float SHOW_DURATION{1.0F};

    void Show();

protected:
    void Start() override;
    void OnEnable() override;

private:
    engine::CanvasGroup* Group();
    engine::Task DisplayTask();

    engine::WeakRef<engine::CanvasGroup> group_;
    engine::TaskSlot display_;
    // A show whose cycle has not ended.
    bool showPending_{false};
};
