/*
 * Fades its object in, holds it, fades it out and deactivates it, through the alpha of a
 * CanvasGroup that is found or added on first use. Show marks a show as pending and starts the
 * cycle; OnEnable starts a pending one over from transparent.
 */
#include "ui/ToastDisplay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void ToastDisplay::Start() { Group(); }

void ToastDisplay::OnEnable() {
    if (showPending_) {
        if (engine::CanvasGroup* group = Group()) {
            group->alpha = 0.0F;
        }
        display_.Start(*this, DisplayTask());
    }
}

engine::CanvasGroup* ToastDisplay::Group() {
    if (!group_) {
        group_ = GetComponent<engine::CanvasGroup>();
        if (!group_) {
            group_ = gameObject().AddComponent<engine::CanvasGroup>();
        }
    }
    return group_.get();
}

void ToastDisplay::Show() {
    engine::GameObject& object{gameObject()};
    if (!object.activeSelf()) {
        object.SetActive(true);
    }
    // Activating the object can start a pending cycle through OnEnable; stopping it first leaves
    // one task driving the alpha.
    display_.Stop();
    if (engine::CanvasGroup* group = Group()) {
        group->alpha = 0.0F;
    }
    // Pending until the cycle ends: a show that cannot start now, or whose fade a deactivation cut short,
    // starts its cycle when the toast is enabled again.
    showPending_ = true;
    if (isActiveAndEnabled()) {
        display_.Start(*this, DisplayTask());
    }
}

engine::Task ToastDisplay::DisplayTask() {
    float t{0.0F};
    while (t < 1.0F) {
        Group()->alpha = t;
        co_await engine::NextFrame();
        t += engine::Time::deltaTime() / TRANSITION_DURATION;
    }
    Group()->alpha = 1.0F;
    co_await engine::Seconds(SHOW_DURATION);
    t = 1.0F;
    while (t > 0.0F) {
        Group()->alpha = t;
        co_await engine::NextFrame();
        t -= engine::Time::deltaTime() / TRANSITION_DURATION;
    }
    Group()->alpha = 0.0F;
    // Cleared before the object is deactivated, so that enabling it later does not replay a
    // finished toast.
    showPending_ = false;
    gameObject().SetActive(false);
}
