#include "main/DesktopPlugins.h"

#include <array>
#include <string>

#include "engine/core/Application.h"
#include "manager/ManagerAutomationCommands.h"
#include "platform/common/CameraCommands.h"

namespace {

// The driver's controls of the virtual headband. They hold it weakly, so the driver never keeps it alive.
ManagerAutomationCommands::SimControls ControlsOf(const std::shared_ptr<sim::VirtualHeadband>& running) {
    if (!running) {
        return {};
    }
    const std::weak_ptr<sim::VirtualHeadband> weak{running};
    ManagerAutomationCommands::SimControls controls;
    controls.setScenarioFile = [weak](const std::string& file) -> runtime::Result<void> {
        const auto headband = weak.lock();
        if (!headband) {
            return runtime::Error{"no virtual headband in this app"};
        }
        return headband->SetScenarioFile(sim::DesktopHeadband::ScenarioPath(engine::Application::assetsPath(), file));
    };
    controls.setInRange = [weak](const std::string& address, bool in) {
        const auto headband = weak.lock();
        return headband && headband->SetInRange(address, in);
    };
    controls.setContact = [weak](const std::string& address, const std::array<bool, 4>& contact) {
        const auto headband = weak.lock();
        return headband && headband->SetContact(address, contact);
    };
    controls.setImpedance = [weak](const std::string& address, const std::array<double, 4>& ohms) {
        const auto headband = weak.lock();
        return headband && headband->SetImpedance(address, ohms);
    };
    controls.drop = [weak](const std::string& address) {
        const auto headband = weak.lock();
        return headband && headband->DropConnection(address);
    };
    controls.setBluetooth = [weak](bool on) {
        const auto headband = weak.lock();
        return headband && headband->SetBluetoothEnabled(on);
    };
    controls.setUpsideDown = [weak](const std::string& address, bool on) {
        const auto headband = weak.lock();
        return headband && headband->SetUpsideDown(address, on);
    };
    controls.setMind = [weak](const std::string& address, float attention, float relaxation) {
        const auto headband = weak.lock();
        return headband && headband->SetMind(address, attention, relaxation);
    };
    controls.printQrCode = [weak](const std::string& address, const std::string& file) -> runtime::Result<void> {
        const auto headband = weak.lock();
        if (!headband) {
            return runtime::Error{"no virtual headband in this app"};
        }
        return headband->PrintQrCode(address, file);
    };
    return controls;
}

}  // namespace

std::unique_ptr<DesktopPlugins> DesktopPlugins::Install(engine::Engine& engine, engine::AutomationDriver& driver) {
    std::unique_ptr<DesktopPlugins> plugins{new DesktopPlugins{sim::DesktopHeadband::Install(engine), driver}};
    // Without a headband of ours the commands still exist and answer that this app has none.
    ManagerAutomationCommands::RegisterSimCommands(driver, ControlsOf(plugins->headband()));
    platform::CameraCommands::Register(driver);
    return plugins;
}

DesktopPlugins::~DesktopPlugins() {
    // The host's driver outlives its extensions.
    ManagerAutomationCommands::RegisterSimCommands(*driver_, {});
}
