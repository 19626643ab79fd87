/*
 * Compares the wanted visibility with the opacity group on every update and writes only when they
 * differ.
 */
#include "connection/EnableOnlyOnKelvaraConnected.h"

#include "engine/gui/CanvasGroup.h"
#include "manager/HBX_Manager.h"

void EnableOnlyOnKelvaraConnected::Update() {
    auto* group = GetComponent<engine::CanvasGroup>();
    if (group == nullptr) {
        return;
    }
    HBX_Manager* manager{HBX_Manager::instance()};
    // A missing manager counts as not connected, so controls with reverseCondition set are then
    // shown.
    const bool connected{manager != nullptr && manager->GetConnectionState() == 4};
    const bool shown{reverseCondition ? !connected : connected};
    const float alpha{shown ? 1.0F : 0.0F};
    if (group->interactable != shown || group->alpha != alpha) {
        group->interactable = shown;
        group->alpha = alpha;
    }
}
