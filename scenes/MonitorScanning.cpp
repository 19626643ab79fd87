#include "scenes/MonitorScanning.h"

#include "engine/core/TaskWaits.h"
#include "manager/HBX_Manager.h"

void MonitorScanning::OnEnable() { StartTask(ScanOnceStarted()); }

engine::Task MonitorScanning::ScanOnceStarted() {
    co_await engine::Until([] {
        const HBX_Manager* manager{HBX_Manager::instance()};
        return manager != nullptr && manager->IsInitCompleted();
    });
    // With Bluetooth off the manager starts the scan itself once it is switched on.
    if (HBX_Manager* manager = HBX_Manager::instance();
        manager != nullptr && !manager->IsScanning() && manager->IsBluetoothEnabled()) {
        manager->SetScanning(true);
    }
}
