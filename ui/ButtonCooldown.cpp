/*
 * Turns the button's interactable flag off and leaves a task to turn it on again after a delay.
 * Showing the object and clicking the button both go through Cooldown and its one task slot.
 */
#include "ui/ButtonCooldown.h"

#include "engine/core/GameObject.h"

void ButtonCooldown::Awake() {
    onEnabledDuration = disabledDuration / 2.0F;
    button_ = GetComponent<engine::Button>();
    if (engine::Button* button = button_.get()) {
        clickToken_ = button->onClick.AddListener(engine::Bind(this, &ButtonCooldown::OnClick));
    }
}

void ButtonCooldown::OnDestroy() {
    if (engine::Button* button = button_.get()) {
        button->onClick.RemoveListener(clickToken_);
    }
}

void ButtonCooldown::OnEnable() { Cooldown(onEnabledDuration); }

void ButtonCooldown::OnClick() {
    if (gameObject().activeSelf()) {
        Cooldown(disabledDuration);
    }
}

void ButtonCooldown::Cooldown(float seconds) {
    engine::Button* button{button_.get()};
    // Leaves before the flag is cleared; otherwise the button would stay off with no task to bring
    // it back.
    if (button == nullptr || !isActiveAndEnabled()) {
        return;
    }
    button->interactable = false;
    cooldown_.Start(*this, CooldownTask(seconds));
}

engine::Task ButtonCooldown::CooldownTask(float seconds) {
    co_await engine::Seconds(seconds);
    // Looked up again, as the button may have gone during the wait.
    if (engine::Button* button = button_.get()) {
        button->interactable = true;
    }
}
