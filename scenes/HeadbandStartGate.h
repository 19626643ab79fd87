#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/WeakRef.h"

// Holds the headband systems back until the location permission has been asked for. The manager starts the
// link on its first frame only if that permission is granted, and never retries, so the first scene keeps the
// systems inactive, asks on its first frame when the permission is missing, and activates them once the answer
// is in (the dialog gives the focus back; a permission refused for good answers at once). Whatever the answer,
// the systems start: without the permission the manager logs that it cannot start and the screens show no
// headband. Main thread only.
class HeadbandStartGate final : public engine::Behaviour {
public:
    static constexpr const char* LocationPermission{"android.permission.ACCESS_FINE_LOCATION"};

    // Scene data: the inactive holder of the headband systems.
    engine::WeakRef<engine::GameObject> systems;

    bool opened() const { return opened_; }

protected:
    void Start() override;

private:
    engine::Task AskThenOpen();
    void Open();

    engine::TaskSlot asking_;
    bool opened_{false};
};
