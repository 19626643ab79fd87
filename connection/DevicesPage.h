#pragma once

// The devices page: scanning is on while it is enabled, and enabling it starts the menu's initialisation on the
// page itself, so that the initialisation ends if the page is disabled first. Main thread only.

#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "ui/UIObject.h"

class KelvaraMenu;

class DevicesPage final : public engine::Behaviour {
public:
    // Scene data.
    // The screen's KelvaraMenu (held as a behaviour: the menu refers back to this page).
    engine::WeakRef<engine::Behaviour> kelvaraMenu;

    KelvaraMenu* menu() const;
    // The page's animated panel.
    engine::WeakRef<UIObject> panel;

    void TogglePanel(bool status);
    bool IsPanelShowing() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
