#pragma once

// The status of a scan on the add-device page: one of three panels (searching, no headband detected, headband
// detected). Enabling it, or a restart of the search, shows the searching panel with the background blocker up
// for three seconds; then the page shows the no-headband panel, or the detected panel as soon as the watched
// container holds a card. Lives on the add-device page; main thread only.

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/WeakRef.h"

class KelvaraSearchStatus final : public engine::Behaviour {
public:
    enum class SearchStatus {
        Searching = 0,
        NoKelvaraDetected = 1,
        KelvaraDetected = 2,
    };

    // Scene data.
    // The container whose children count as detected headbands.
    engine::WeakRef<engine::GameObject> parent;
    // One panel per status, indexed by SearchStatus.
    std::array<engine::WeakRef<engine::GameObject>, 3> panels;
    // Whole seconds of searching before the page reports what it found.
    int targetTime{3};

    SearchStatus CurSearchStatus() const { return curSearchStatus_; }
    bool TimerRunning() const { return timer_.IsRunning(); }

    // The enabling step: starts the timer and shows the searching panel. The device menu calls it to restart the
    // search.
    void StartSearching();
    void TogglePanel(SearchStatus status);
    void ClosePanels();
    void StopTimer();

    static const char* StatusName(SearchStatus status);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Task Timer();
    bool HasDetected() const;

    SearchStatus curSearchStatus_{SearchStatus::Searching};
    engine::TaskSlot timer_;
};
