#include "scenes/ManagerSystems.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/automation/AutomationDriver.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/VirtualClock.h"
#include "manager/HBX_BLE.h"
#include "manager/HBX_EEG.h"
#include "manager/HBX_Manager.h"
#include "manager/ManagerAutomationCommands.h"
#include "platform/android/DesktopJavaBridge.h"
#include "platform/android/JavaBridge.h"
#include "sim/PumpEachFrame.h"
#include "sim/RegisterVirtualHeadband.h"
#include "sim/VirtualHeadband.h"

namespace {

std::mutex& HeadbandMutex() {
    static std::mutex mutex;
    return mutex;
}
std::weak_ptr<sim::VirtualHeadband>& CurrentHeadband() {
    static std::weak_ptr<sim::VirtualHeadband> headband;
    return headband;
}

// Owns the desktop's virtual headband and its Java bridge for as long as the
// persistent systems live. On the virtual clock the headband is pumped at the
// start of every frame, so that what the plugin delivered up to then is
// drained by the manager in that frame's Update.
class VirtualHeadbandHost final : public engine::Behaviour {
public:
    VirtualHeadbandHost(std::shared_ptr<platform::DesktopJavaBridge> bridge, std::shared_ptr<sim::VirtualHeadband> headband,
                        bool pumped)
        : bridge_{std::move(bridge)}, headband_{std::move(headband)}, pumped_{pumped} {}

protected:
    void Awake() override {
        if (pumped_) {
            pumpHook_ = sim::PumpEachFrame(engine::Engine::Current(), headband_);
        }
    }
    void OnDestroy() override {
        if (auto* world = engine::Engine::TryCurrent(); world != nullptr && pumpHook_) {
            world->RemoveFrameHook(pumpHook_);
        }
        if (platform::JavaBridge::Current() == bridge_) {
            platform::JavaBridge::SetCurrent(nullptr);
        }
        std::lock_guard lock{HeadbandMutex()};
        if (CurrentHeadband().lock() == headband_) {
            CurrentHeadband().reset();
        }
    }

private:
    std::shared_ptr<platform::DesktopJavaBridge> bridge_;
    std::shared_ptr<sim::VirtualHeadband> headband_;
    bool pumped_;
    engine::FrameHookId pumpHook_{};
};

void StartVirtualHeadband(engine::GameObject* parent) {
    if (platform::JavaBridge::Current() != nullptr) {
        return;  // a bridge is installed already (a phone build, a test, or the running headband)
    }
    auto& world = engine::Engine::Current();
    const bool pumped = dynamic_cast<engine::VirtualClock*>(&world.clock()) != nullptr;
    sim::VirtualHeadband::Options options;
    options.mode = pumped ? sim::PluginThread::Mode::Pumped : sim::PluginThread::Mode::RealTime;
    options.clock = world.sharedClock();
    options.assetsFolder = engine::Application::assetsPath();
    auto headband = sim::VirtualHeadband::Create(std::move(options));
    // Pumped, the Android UI thread's work runs at once on the main thread,
    // which keeps a run on the virtual clock the same every time.
    auto bridge = std::make_shared<platform::DesktopJavaBridge>(
        pumped ? platform::DesktopJavaBridge::UiThreadMode::Immediate : platform::DesktopJavaBridge::UiThreadMode::Thread);
    sim::RegisterVirtualHeadband(*bridge, headband);
    platform::JavaBridge::SetCurrent(bridge);
    {
        std::lock_guard lock{HeadbandMutex()};
        CurrentHeadband() = headband;
    }
    engine::GameObject::Create("VirtualHeadband", parent)
        ->AddComponent<VirtualHeadbandHost>(std::move(bridge), std::move(headband), pumped);
    engine::Log::Info(pumped ? "Virtual headband started on the virtual clock"
                             : "Virtual headband started on its own thread");
}

// "sim.scenario" takes a file name from assets/scenarios or a path.
std::filesystem::path ScenarioPath(const std::string& file) {
    const std::filesystem::path path{file};
    if (!path.has_parent_path()) {
        return std::filesystem::path{engine::Application::assetsPath()} / "scenarios" / path;
    }
    return path;
}

}  // namespace

ManagerSystems::Systems ManagerSystems::AddHeadbandSystems(engine::GameObject* parent) {
    StartVirtualHeadband(parent);
    Systems systems;
    systems.ble = engine::GameObject::Create("HBX_BLE", parent)->AddComponent<HBX_BLE>();
    systems.eeg = engine::GameObject::Create("HBX_EEG", parent)->AddComponent<HBX_EEG>();
    systems.manager = engine::GameObject::Create("HBX_Manager", parent)->AddComponent<HBX_Manager>();
    // A running driver learns the headband commands with the systems they
    // drive; registering again replaces the same handlers.
    if (engine::AutomationDriver* driver = engine::AutomationDriver::Current()) {
        RegisterAutomation(*driver);
    }
    return systems;
}

std::shared_ptr<sim::VirtualHeadband> ManagerSystems::VirtualHeadband() {
    std::lock_guard lock{HeadbandMutex()};
    return CurrentHeadband().lock();
}

void ManagerSystems::RegisterAutomation(engine::AutomationDriver& driver) {
    using Headband = std::shared_ptr<sim::VirtualHeadband>;
    ManagerAutomationCommands::SimControls controls;
    controls.setScenarioFile = [](const std::string& file) -> runtime::Result<void> {
        const Headband headband = VirtualHeadband();
        if (!headband) {
            return runtime::Error{"no virtual headband in this app"};
        }
        return headband->SetScenarioFile(ScenarioPath(file));
    };
    controls.setInRange = [](const std::string& address, bool in) {
        const Headband headband = VirtualHeadband();
        return headband && headband->SetInRange(address, in);
    };
    controls.setContact = [](const std::string& address, const std::array<bool, 4>& contact) {
        const Headband headband = VirtualHeadband();
        return headband && headband->SetContact(address, contact);
    };
    controls.setImpedance = [](const std::string& address, const std::array<double, 4>& ohms) {
        const Headband headband = VirtualHeadband();
        return headband && headband->SetImpedance(address, ohms);
    };
    controls.drop = [](const std::string& address) {
        const Headband headband = VirtualHeadband();
        return headband && headband->DropConnection(address);
    };
    controls.setBluetooth = [](bool on) {
        const Headband headband = VirtualHeadband();
        return headband && headband->SetBluetoothEnabled(on);
    };
    controls.setUpsideDown = [](const std::string& address, bool on) {
        const Headband headband = VirtualHeadband();
        return headband && headband->SetUpsideDown(address, on);
    };
    controls.setMind = [](const std::string& address, float attention, float relaxation) {
        const Headband headband = VirtualHeadband();
        return headband && headband->SetMind(address, attention, relaxation);
    };
    ManagerAutomationCommands::Register(driver, std::move(controls));
}
