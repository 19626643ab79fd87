#pragma once

#include <memory>

#include "engine/automation/AutomationDriver.h"
#include "engine/core/Engine.h"
#include "platform/common/HostExtension.h"
#include "sim/DesktopHeadband.h"

// What the desktop build installs into its host in place of the phone's plugin: the virtual headband behind the
// desktop Java bridge (sim::DesktopHeadband), and the driver's sim.* commands bound to it, so a script can move
// headbands in and out of range, change their contact, drop their connections and print a band's QR code, and
// the driver's camera.show for the picture camera the host was given. Every host of the desktop
// build installs it the same way, through HostCore::Setup::installExtensions; the headband systems of the
// first scene find the plugin through the bridge and register the manager's own commands themselves. Main
// thread only.
class DesktopPlugins final : public platform::HostExtension {
public:
    // A HostCore::ExtensionInstaller.
    static std::unique_ptr<DesktopPlugins> Install(engine::Engine& engine, engine::AutomationDriver& driver);
    // Takes the headband out; the sim commands then answer that the app has none.
    ~DesktopPlugins() override;
    DesktopPlugins(const DesktopPlugins&) = delete;
    DesktopPlugins& operator=(const DesktopPlugins&) = delete;

    // The running headband; empty when a Java bridge was installed before the host (a test's).
    const std::shared_ptr<sim::VirtualHeadband>& headband() const { return headband_->headband(); }

private:
    DesktopPlugins(std::unique_ptr<sim::DesktopHeadband> headband, engine::AutomationDriver& driver)
        : headband_{std::move(headband)}, driver_{&driver} {}

    std::unique_ptr<sim::DesktopHeadband> headband_;
    engine::AutomationDriver* driver_;
};
