/*
 * Puts a simulated headband behind the process's Java bridge and withdraws it on destruction.
 * Install builds a clock of adjustable speed over the engine's, a headband on that clock and a
 * bridge carrying its plugin class, and then makes the bridge current. SetSpeed later changes that
 * same clock, which the headband and the frame hook share. The destructor removes the hook and the
 * current bridge only where they are still this object's to remove.
 */
#include "sim/DesktopHeadband.h"

#include "engine/core/Log.h"
#include "engine/core/VirtualClock.h"
#include "platform/android/JavaBridge.h"
#include "sim/RegisterVirtualHeadband.h"

namespace sim {

DesktopHeadband::DesktopHeadband(engine::Engine& engine) : engine_{&engine} {}

std::unique_ptr<DesktopHeadband> DesktopHeadband::Install(engine::Engine& engine) {
    std::unique_ptr<DesktopHeadband> installed{new DesktopHeadband{engine}};
    if (platform::JavaBridge::Current() != nullptr) {
        // With a bridge already current the object stays empty, without clock, headband or hook,
        // so SetSpeed returns false and the destructor changes nothing.
        return installed;
    }
    const bool pumped{dynamic_cast<engine::VirtualClock*>(&engine.clock()) != nullptr};
    VirtualHeadband::Options options;
    options.mode = pumped ? PluginThread::Mode::Pumped : PluginThread::Mode::RealTime;
    installed->clock_ = std::make_shared<SpeedClock>(engine.sharedClock());
    options.clock = installed->clock_;
    options.assetsFolder = engine.application().assetsPath();
    installed->headband_ = VirtualHeadband::Create(std::move(options));
    installed->bridge_ =
        std::make_shared<platform::DesktopJavaBridge>(pumped ? platform::DesktopJavaBridge::UiThreadMode::Immediate
                                                             : platform::DesktopJavaBridge::UiThreadMode::Thread);
    RegisterVirtualHeadband(*installed->bridge_, installed->headband_);
    platform::JavaBridge::SetCurrent(installed->bridge_);
    if (pumped) {
        // Pumped to the headband's own time line, which sim.speed may run faster than the engine's clock.
        const std::weak_ptr<VirtualHeadband> weak{installed->headband_};
        const std::shared_ptr<const SpeedClock> clock{installed->clock_};
        // The hook holds the headband weakly, so it does not prolong the headband's life and does
        // nothing once it is gone.
        installed->pumpHook_ = engine.AddFrameHook(engine::FrameHook::FrameStart, [weak, clock] {
            if (auto alive{weak.lock()}) {
                alive->Pump(clock->Now());
            }
        });
    }
    engine::Log::Info(pumped ? "Virtual headband started on the virtual clock"
                             : "Virtual headband started on its own thread");
    return installed;
}

DesktopHeadband::~DesktopHeadband() {
    // A test may have ended the engine first; a hook of an engine that is gone needs no removing.
    if (pumpHook_ && engine::Engine::TryCurrent() == engine_) {
        engine_->RemoveFrameHook(pumpHook_);
    }
    // A different bridge made current since then stays in place.
    if (bridge_ && platform::JavaBridge::Current() == bridge_) {
        platform::JavaBridge::SetCurrent(nullptr);
    }
}

bool DesktopHeadband::SetSpeed(double factor) {
    if (!clock_ || !headband_) {
        return false;
    }
    clock_->SetSpeed(factor);
    engine::Log::Info("Virtual headband: time runs at " + std::to_string(clock_->speed()) + " times the app's");
    return true;
}

std::filesystem::path DesktopHeadband::ScenarioPath(const std::filesystem::path& assetsFolder,
                                                    const std::string& file) {
    const std::filesystem::path path{file};
    // The name demo.txt becomes scenarios/demo.txt under the assets folder, while ./demo.txt has a
    // parent path and is used as given.
    if (!path.has_parent_path()) {
        return assetsFolder / "scenarios" / path;
    }
    return path;
}

}  // namespace sim
