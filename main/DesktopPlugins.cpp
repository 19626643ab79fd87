/*
 * Joins a virtual headband to the app and carries a recorded session from the sessions page to the
 * dashboard. Install binds the driver's sim commands and, when a headband is running, hooks into
 * the end of the frame and into scene loading. The driver's replay and the page's both go through
 * AddReplay, which marks the band and hands it to the headband. The page's replay then goes on
 * over several frames: ReplayFromSessionsPage sets replayStep_ and the deadlines, and OnFrame
 * moves the step on until the band is connected or the time runs out.
 */
#include "main/DesktopPlugins.h"

#include <array>
#include <string>

#include "display/DashboardPanel.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "manager/HBX_Manager.h"
#include "manager/ManagerAutomationCommands.h"
#include "platform/common/CameraCommands.h"
#include "recording/SessionFileFormat.h"
#include "scenes/SessionsScreenPage.h"
#include "sim/SessionReplay.h"

namespace {

// How long the sessions page's replay waits for the band to be let go and for the replay to connect.
constexpr double kReplayConnectSeconds{20.0};
// How long a band being let go may take to say it is gone.
constexpr double kLetGoSeconds{3.0};

std::filesystem::path SessionsFolder() {
    return std::filesystem::path{engine::Application::persistentDataPath()} /
           std::string{SessionFileFormat::kSessionsFolder};
}

// The replay's name when the driver gives only files: the stamp the first file's name begins with.
std::string NameOfFiles(const std::vector<std::filesystem::path>& files) {
    // The list must not be empty, because its first file is read. A name shorter than a stamp is
    // taken whole by substr. When the start is no stamp, the file name without its last extension
    // is used: "nap.part1.raw" gives "nap.part1".
    const std::string stem{files.front().filename().string()};
    const std::string stamp{stem.substr(0, SessionFileFormat::kStampLength)};
    return sim::IsSessionStamp(stamp) ? stamp : files.front().stem().string();
}

// The driver's controls of the virtual headband. They hold it weakly, so the driver never keeps it alive.
ManagerAutomationCommands::SimControls ControlsOf(DesktopPlugins& plugins, sim::DesktopHeadband& desktop) {
    // With no headband running every control stays unset, the same empty set the destructor
    // registers.
    const std::shared_ptr<sim::VirtualHeadband>& running{desktop.headband()};
    if (!running) {
        return {};
    }
    const std::weak_ptr<sim::VirtualHeadband> weak{running};
    ManagerAutomationCommands::SimControls controls;
    // Locking the weak pointer keeps the headband alive for the length of this one call, even if
    // its owner lets it go meanwhile.
    controls.setScenarioFile = [weak](const std::string& file) -> runtime::Result<void> {
        const auto headband = weak.lock();
        if (!headband) {
            return runtime::Error{"no virtual headband in this app"};
        }
        return headband->SetScenarioFile(sim::DesktopHeadband::ScenarioPath(engine::Application::assetsPath(), file));
    };
    // A bool carries no reason, so a headband that is gone answers false here just as a refused
    // change does.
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
    controls.setBlockLoss = [weak](const std::string& address, double fraction) {
        const auto headband = weak.lock();
        return headband && headband->SetBlockLoss(address, fraction);
    };
    controls.setBlockDelay = [weak](const std::string& address, double seconds) {
        const auto headband = weak.lock();
        return headband && headband->SetBlockDelay(address, seconds);
    };
    // The plugins re-register the commands without controls before they go, so these never outlive them.
    controls.setSpeed = [&desktop](double factor) { return desktop.SetSpeed(factor); };
    // A replay is named by the first of these that is there: the given name, the session's stamp,
    // the name taken from the files.
    controls.replay =
        [&plugins](const ManagerAutomationCommands::SimControls::Replay& replay) -> runtime::Result<std::string> {
        std::vector<std::filesystem::path> files{replay.files.begin(), replay.files.end()};
        std::string name{replay.name};
        // A stamp wins over files given with it: the session's entry is read from the sessions
        // folder and its raw files replace the list.
        if (!replay.stamp.empty()) {
            const SessionListEntry entry{SessionList::ReadEntry(
                SessionsFolder() / (replay.stamp + std::string{SessionFileFormat::kSessionSuffix}))};
            if (!entry.hasRawEEG()) {
                return runtime::Error{"the session " + replay.stamp + " has no raw EEG"};
            }
            if (!entry.rawProblem.empty()) {
                return runtime::Error{entry.rawProblem};
            }
            files = entry.rawFiles;
            name = name.empty() ? replay.stamp : name;
        }
        // The name is still empty here only when neither a name nor a stamp was given, so
        // NameOfFiles sees the driver's own files.
        return plugins.AddReplay(files, name.empty() ? NameOfFiles(files) : name, replay.generation);
    };
    return controls;
}

}  // namespace

std::unique_ptr<DesktopPlugins> DesktopPlugins::Install(engine::Engine& engine, engine::AutomationDriver& driver) {
    // The headband is installed first because the controls registered below are bound to it. The
    // constructor is private, so make_unique could not reach it.
    std::unique_ptr<DesktopPlugins> plugins{new DesktopPlugins{engine, sim::DesktopHeadband::Install(engine), driver}};
    // Without a headband of ours the commands still exist and answer that this app has none.
    ManagerAutomationCommands::RegisterSimCommands(driver, ControlsOf(*plugins, *plugins->headband_));
    platform::CameraCommands::Register(driver);
    // Without a running headband nothing is hooked and frameHook_ keeps its initial value, which
    // the destructor reads as nothing to undo.
    if (plugins->headband()) {
        ReplayedBands::SetCurrent(&plugins->replayed_);
        // The object lives on the heap, so this pointer stays good when the unique_ptr is moved to
        // the caller.
        DesktopPlugins* self{plugins.get()};  // the hook is removed in the destructor
        plugins->frameHook_ = engine.AddFrameHook(engine::FrameHook::FrameEnd, [self] { self->OnFrame(); });
        engine::SceneManager::sceneLoaded() += engine::Bind(self, &DesktopPlugins::OnSceneLoaded);
    }
    return plugins;
}

// Undoes Install while the members are still alive. The sim commands go first, since their speed
// and replay controls refer to this object and its headband.
DesktopPlugins::~DesktopPlugins() {
    // The host's driver outlives its extensions.
    ManagerAutomationCommands::RegisterSimCommands(*driver_, {});
    // Cleared only when it still points here, so a set of marks made current by someone else is
    // left in place.
    if (ReplayedBands::Current() == &replayed_) {
        ReplayedBands::SetCurrent(nullptr);
    }
    // A test may have ended the engine first; its objects and hooks are gone with it then.
    if (frameHook_ && engine::Engine::TryCurrent() == engine_) {
        // The subscription may still stand if a replay was waiting for its band to be let go; left
        // there, it would call into a destroyed object.
        if (HBX_Manager* manager = HBX_Manager::instance()) {
            manager->connectionBrokenCallback -= engine::Bind(this, &DesktopPlugins::OnBandLetGo);
        }
        engine_->RemoveFrameHook(frameHook_);
        engine::SceneManager::sceneLoaded() -= engine::Bind(this, &DesktopPlugins::OnSceneLoaded);
    }
}

runtime::Result<std::string> DesktopPlugins::AddReplay(const std::vector<std::filesystem::path>& files,
                                                       const std::string& name, int generation) {
    const std::shared_ptr<sim::VirtualHeadband>& running{headband()};
    if (!running) {
        return runtime::Error{"no virtual headband in this app"};
    }
    auto band{sim::MakeSessionReplayBand(files, name, generation)};
    if (!band) {
        return runtime::Error{band.error()};
    }
    // The mark comes before the band is added, so the band is known as a replay from the moment
    // the headband has it. It also has to come before the move, which may empty the address.
    replayed_.Mark(band->device.address);
    return running->AddSessionReplay(std::move(*band));
}

// Starts the replay and returns at once: true means that a disconnection or connection is under
// way, not that the band is connected. OnFrame does the rest.
bool DesktopPlugins::ReplayFromSessionsPage(const SessionListEntry& entry) {
    // The session files do not say which generation recorded them: a replay plays as the first.
    const auto added{AddReplay(entry.rawFiles, entry.stamp.text, 1)};
    if (!added) {
        engine::Log::Warning("Sessions: cannot replay " + entry.stamp.text + ": " + added.error());
        return false;
    }
    // The pages are closed only once the band has been added, so a session that cannot be replayed
    // leaves them open.
    for (SessionsScreenPage* page : engine::FindObjectsOfType<SessionsScreenPage>()) {
        page->Close();
    }
    replayIdentifier_ = *added;
    // Both deadlines run from about the same moment. Started at second 100, the wait for the old
    // band ends by 103 and the whole replay by 120, which leaves about 17 seconds to connect even
    // when the old band never reports.
    replayDeadline_ = engine::Time::realtimeSinceStartupAsDouble() + kReplayConnectSeconds;
    HBX_Manager* manager{HBX_Manager::instance()};
    if (manager != nullptr && !manager->GetConnectedKVAddress().empty()) {
        // The flag is reset and the callback subscribed before DisconnectKV, so an answer that
        // comes during that call is not lost. Removing the binding first keeps a second replay,
        // started while one is still waiting, from subscribing twice.
        bandLetGo_ = false;
        letGoDeadline_ = engine::Time::realtimeSinceStartupAsDouble() + kLetGoSeconds;
        manager->connectionBrokenCallback -= engine::Bind(this, &DesktopPlugins::OnBandLetGo);
        manager->connectionBrokenCallback += engine::Bind(this, &DesktopPlugins::OnBandLetGo);
        manager->DisconnectKV();
        replayStep_ = ReplayStep::Disconnecting;
    } else {
        // With no band to let go the connection is asked for right away; a missing manager or a
        // refused request ends the replay here.
        replayStep_ =
            manager != nullptr && manager->ConnectKV(replayIdentifier_) ? ReplayStep::Connecting : ReplayStep::None;
    }
    if (replayStep_ == ReplayStep::None) {
        engine::Log::Warning("Sessions: the replay of " + entry.stamp.text + " could not be connected");
    }
    return replayStep_ != ReplayStep::None;
}

void DesktopPlugins::OnSceneLoaded(engine::Scene&, engine::LoadSceneMode) {
    for (SessionsScreenPage* page : engine::FindObjectsOfType<SessionsScreenPage>(true)) {
        // A page that already has a replay handler keeps it, so pages met again at a later scene
        // load are not bound twice.
        if (!page->replay) {
            // Pages go with their scenes, and the plugins go after every scene but the persistent one.
            DesktopPlugins* self{this};
            page->replay = [self](const SessionListEntry& entry) { return self->ReplayFromSessionsPage(entry); };
        }
    }
}

// Only notes the event; the next connection is made from OnFrame, not from inside the manager's
// callback.
void DesktopPlugins::OnBandLetGo() { bandLetGo_ = true; }

// Moves the step from Disconnecting to Connecting to None, at most one step a frame, and costs a
// single comparison while no replay is on its way.
void DesktopPlugins::OnFrame() {
    if (replayStep_ == ReplayStep::None) {
        return;
    }
    HBX_Manager* manager{HBX_Manager::instance()};
    // The overall deadline is checked before the steps, so it ends a replay stuck in either of
    // them.
    if (manager == nullptr || engine::Time::realtimeSinceStartupAsDouble() > replayDeadline_) {
        engine::Log::Warning("Sessions: the replay of " + replayIdentifier_ + " did not connect");
        replayStep_ = ReplayStep::None;
        return;
    }
    if (replayStep_ == ReplayStep::Disconnecting) {
        // The manager forgets the band at once, but its link is free for the next connection only once the
        // plugin has told that the old one is over.
        if (bandLetGo_ || engine::Time::realtimeSinceStartupAsDouble() > letGoDeadline_) {
            // One report is enough, and later disconnections have nothing to do with this replay.
            manager->connectionBrokenCallback -= engine::Bind(this, &DesktopPlugins::OnBandLetGo);
            replayStep_ = manager->ConnectKV(replayIdentifier_) ? ReplayStep::Connecting : ReplayStep::None;
            if (replayStep_ == ReplayStep::None) {
                engine::Log::Warning("Sessions: the replay of " + replayIdentifier_ + " could not be connected");
            }
        }
        // The connection is looked at from the next frame on, after the request has been made.
        return;
    }
    // The address is compared as well, so a connection to some other band does not open the
    // dashboard.
    if (manager->GetConnectionState() == 4 && manager->GetConnectedKVAddress() == replayIdentifier_) {
        // The step ends even when there is no dashboard to open; the band stays connected.
        replayStep_ = ReplayStep::None;
        if (DashboardPanel* dashboard = DashboardPanel::instance()) {
            dashboard->GoToDashboard();
        }
    }
}
