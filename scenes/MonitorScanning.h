#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"

// Keeps the headband scan on for the link monitor, which lists what the scan finds but never asks for it: the
// manager scans from its start, and the devices page turns the scan off when it goes, so a monitor opened after
// the devices page switches it on again once the manager has started. Main thread only.
class MonitorScanning final : public engine::Behaviour {
protected:
    void OnEnable() override;

private:
    engine::Task ScanOnceStarted();
};
