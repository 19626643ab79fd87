/*
 * Lets one tween run at a time and keeps only the latest request made meanwhile. SetActive records
 * the request and starts Show or Hide if idle; the completion then compares the record with the
 * state reached and turns round if they differ.
 */
#include "ui/TweenedObject.h"

#include "engine/core/GameObject.h"
#include "ui/TweenController.h"

TweenController* TweenedObject::GetTweenController() {
    if (!controller_) {
        controller_ = GetComponent<TweenController>();
    }
    return controller_.get();
}

bool TweenedObject::PrepareController() {
    TweenController* controller{GetTweenController()};
    if (controller == nullptr) {
        return false;
    }
    controller->IgnoreTimeScale = true;
    return true;
}

void TweenedObject::SetActive(bool active) {
    // Recorded before Show enables the object, so that OnEnable does not ask for a second show.
    lastSetActiveCommandCalled = active;
    if (tweening_) {
        // The running tween's completion carries out the latest request.
        return;
    }
    if (active) {
        Show();
    } else {
        Hide();
    }
}

void TweenedObject::Show() {
    const bool ready{PrepareController()};
    actionBeforeShowTransition.Invoke();
    gameObject().SetActive(true);
    if (!ready) {
        return;
    }
    // Set before OnShow, which may complete inside the call; set afterwards, it would stay true
    // and block later requests.
    tweening_ = true;
    engine::WeakRef<TweenedObject> self{this};
    GetTweenController()->OnShow(&gameObject(), 0.0F, [self] {
        if (TweenedObject* object = self.get()) {
            object->OnShowDone();
        }
    });
}

void TweenedObject::Hide() {
    const bool ready{PrepareController()};
    actionBeforeHideTransition.Invoke();
    if (!ready) {
        gameObject().SetActive(false);
        return;
    }
    tweening_ = true;
    engine::WeakRef<TweenedObject> self{this};
    GetTweenController()->OnHide(&gameObject(), 0.0F, [self] {
        if (TweenedObject* object = self.get()) {
            object->OnHideDone();
        }
    });
}

void TweenedObject::OnShowDone() {
    tweening_ = false;
    // A hide asked for 0.1 s into a 0.4 s show starts when the show ends, at 0.4 s.
    if (!lastSetActiveCommandCalled) {
        Hide();
    }
}

void TweenedObject::OnHideDone() {
    tweening_ = false;
    if (lastSetActiveCommandCalled) {
        Show();
    } else {
        gameObject().SetActive(false);
    }
}

void TweenedObject::OnEnable() {
    GetTweenController();
    // Reached when other code enables the object after a hide: it then gets its show tween as
    // well.
    if (!lastSetActiveCommandCalled) {
        SetActive(true);
    }
}
