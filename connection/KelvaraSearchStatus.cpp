/*
 * Runs the search as one task that raises the page's blocker, waits, shows the no-headband panel
 * and then looks into the watched container once a frame until it holds a card. Each change of
 * status passes through TogglePanel, which stores it, tells the add-device page whether to show
 * its device list and closes the old panel before opening the new one. Disabling the component
 * stops the task.
 */
#include "connection/KelvaraSearchStatus.h"

#include "connection/KelvaraAddDevice.h"
#include "connection/PanelSwitch.h"
#include "engine/core/GameObject.h"
#include "engine/core/TaskWaits.h"

const char* KelvaraSearchStatus::StatusName(SearchStatus status) {
    switch (status) {
        case SearchStatus::Searching:
            return "Searching";
        case SearchStatus::NoKelvaraDetected:
            return "NoKelvaraDetected";
        case SearchStatus::KelvaraDetected:
            return "KelvaraDetected";
    }
    return "Unknown";
}

void KelvaraSearchStatus::OnEnable() { StartSearching(); }

void KelvaraSearchStatus::OnDisable() { StopTimer(); }

void KelvaraSearchStatus::StartSearching() {
    if (isActiveAndEnabled()) {
        timer_.Start(*this, Timer());
    }
    TogglePanel(SearchStatus::Searching);
}

bool KelvaraSearchStatus::HasDetected() const { return PanelSwitch::LiveChildCount(parent.get()) > 0; }

void KelvaraSearchStatus::TogglePanel(SearchStatus status) {
    curSearchStatus_ = status;
    if (KelvaraAddDevice* page = KelvaraAddDevice::instance()) {
        page->ToggleDeviceList(status == SearchStatus::KelvaraDetected);
    }
    ClosePanels();
    if (engine::GameObject* panel = panels[static_cast<std::size_t>(status)].get()) {
        panel->SetActive(true);
    }
    // Only the Searching status can start the timer here, so the calls that Timer itself makes
    // with the other two statuses do not restart it from within.
    if (!HasDetected() && status == SearchStatus::Searching && isActiveAndEnabled()) {
        timer_.Start(*this, Timer());
    }
}

void KelvaraSearchStatus::ClosePanels() {
    for (const engine::WeakRef<engine::GameObject>& panel : panels) {
        if (engine::GameObject* object = panel.get()) {
            object->SetActive(false);
        }
    }
}

void KelvaraSearchStatus::StopTimer() { timer_.Stop(); }

engine::Task KelvaraSearchStatus::Timer() {
    if (KelvaraAddDevice* page = KelvaraAddDevice::instance()) {
        page->ShowBlocker(true);
    }
    for (int i{0}; i < targetTime; ++i) {
        co_await engine::Seconds(1.0);
    }
    if (KelvaraAddDevice* page = KelvaraAddDevice::instance()) {
        page->ShowBlocker(false);
    }
    // Cards that came during the wait are noticed only now: the loop below then ends without
    // waiting, and the detected panel replaces this one in the same frame.
    TogglePanel(SearchStatus::NoKelvaraDetected);
    while (!HasDetected()) {
        co_await engine::NextFrame();
    }
    TogglePanel(SearchStatus::KelvaraDetected);
    if (KelvaraAddDevice* page = KelvaraAddDevice::instance()) {
        page->ShowBlocker(false);
    }
}
