#include "sim/DesktopHeadband.h"

#include "engine/core/Log.h"
#include "engine/core/VirtualClock.h"
#include "platform/android/JavaBridge.h"
#include "sim/PumpEachFrame.h"
#include "sim/RegisterVirtualHeadband.h"

namespace sim {

DesktopHeadband::DesktopHeadband(engine::Engine& engine) : engine_{&engine} {}

std::unique_ptr<DesktopHeadband> DesktopHeadband::Install(engine::Engine& engine) {
    std::unique_ptr<DesktopHeadband> installed{new DesktopHeadband{engine}};
    if (platform::JavaBridge::Current() != nullptr) {
        return installed;
    }
    const bool pumped{dynamic_cast<engine::VirtualClock*>(&engine.clock()) != nullptr};
    VirtualHeadband::Options options;
    options.mode = pumped ? PluginThread::Mode::Pumped : PluginThread::Mode::RealTime;
    options.clock = engine.sharedClock();
    options.assetsFolder = engine.application().assetsPath();
    installed->headband_ = VirtualHeadband::Create(std::move(options));
    installed->bridge_ =
        std::make_shared<platform::DesktopJavaBridge>(pumped ? platform::DesktopJavaBridge::UiThreadMode::Immediate
                                                             : platform::DesktopJavaBridge::UiThreadMode::Thread);
    RegisterVirtualHeadband(*installed->bridge_, installed->headband_);
    platform::JavaBridge::SetCurrent(installed->bridge_);
    if (pumped) {
        installed->pumpHook_ = PumpEachFrame(engine, installed->headband_);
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
    if (bridge_ && platform::JavaBridge::Current() == bridge_) {
        platform::JavaBridge::SetCurrent(nullptr);
    }
}

std::filesystem::path DesktopHeadband::ScenarioPath(const std::filesystem::path& assetsFolder,
                                                    const std::string& file) {
    const std::filesystem::path path{file};
    if (!path.has_parent_path()) {
        return assetsFolder / "scenarios" / path;
    }
    return path;
}

}  // namespace sim
