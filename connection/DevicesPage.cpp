/*
 * Switches the manager's scan on and off with the page, and shows or hides the page's panel
 * through PanelSwitch.
 */
#include "connection/DevicesPage.h"

#include "connection/KelvaraMenu.h"
#include "connection/PanelSwitch.h"
#include "engine/core/Log.h"
#include "manager/HBX_Manager.h"
#include "ui/UIObject.h"

void DevicesPage::OnEnable() {
    // If the manager is still initialising, no scan is requested, and this page does not ask again
    // until it is next enabled.
    if (HBX_Manager* manager = HBX_Manager::instance(); manager != nullptr && manager->IsInitCompleted()) {
        manager->SetScanning(true);
    }
    engine::Log::Info("HBX Kelvara Menu Init");
    if (KelvaraMenu* owner = menu()) {
        StartTask(owner->InitializeMenu());
    }
}

// Gives null when the reference is dead or holds another behaviour type, so callers must check the
// result.
KelvaraMenu* DevicesPage::menu() const { return dynamic_cast<KelvaraMenu*>(kelvaraMenu.get()); }

void DevicesPage::OnDisable() {
    // Only when on: asking for the state it is in would log an error and change nothing.
    if (HBX_Manager* manager = HBX_Manager::instance(); manager != nullptr && manager->IsScanning()) {
        manager->SetScanning(false);
    }
}

void DevicesPage::TogglePanel(bool status) {
    if (UIObject* animated = panel.get()) {
        PanelSwitch::Show(&animated->gameObject(), status);
    }
}

bool DevicesPage::IsPanelShowing() const {
    const UIObject* animated{panel.get()};
    return animated != nullptr && animated->gameObject().activeInHierarchy();
}
