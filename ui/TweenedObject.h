#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/WeakRef.h"
#include "ui/TweenController.h"

// Shows and hides its own object with the TweenController beside it: showing enables the object and plays the
// show tween, hiding plays the hide tween and then disables the object. A request made while a tween of the other
// direction runs waits for it to complete, so the object always ends in the state last asked for. The tweens run
// in real time. Main thread only.
class TweenedObject final : public engine::Behaviour {
public:
    // Scene data.
    engine::SceneEvent<> actionBeforeShowTransition;
    engine::SceneEvent<> actionBeforeHideTransition;

    // The last request was "show".
    bool lastSetActiveCommandCalled{true};

    void SetActive(bool active);
    TweenController* GetTweenController();
    // A show or hide tween runs.
    bool isTweening() const { return tweening_; }

protected:
    void OnEnable() override;

private:
    bool PrepareController();
    void Show();
    void Hide();
    void OnShowDone();
    void OnHideDone();

    engine::WeakRef<TweenController> controller_;
    bool tweening_{false};
};
