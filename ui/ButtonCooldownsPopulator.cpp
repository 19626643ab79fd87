/*
 * Adds the missing cooldowns once, at start; a button that already has one keeps its own
 * durations, and buttons created later are not covered.
 */
#include "ui/ButtonCooldownsPopulator.h"

#include "engine/core/GameObject.h"
#include "engine/gui/Button.h"
#include "ui/ButtonCooldown.h"

void ButtonCooldownsPopulator::Start() {
    for (engine::Button* button : GetComponentsInChildren<engine::Button>(true)) {
        if (button->GetComponent<ButtonCooldown>() == nullptr) {
            button->gameObject().AddComponent<ButtonCooldown>();
        }
    }
}
