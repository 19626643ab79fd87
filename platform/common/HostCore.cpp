/*
 * Ties the engine, the GUI, the platform services and the automation driver together for one host.
 * After construction the host calls Start once, then feeds HandleInput and calls RunFrame for each
 * frame; ComposedFrame and FrameDamage tell it what to paint, and MarkFramePainted closes the
 * cycle. An open permission dialog cuts across all of this: it takes the input, is drawn over the
 * GUI's list and counts in the damage. GUI, services and camera are installed process-wide, so the
 * destructor replaces the services and removes the camera.
 */
#include "platform/common/HostCore.h"

#include <cmath>

#include "engine/automation/StandardCommands.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SteadyClock.h"
#include "engine/core/Time.h"
#include "engine/gui/GuiSystem.h"
#include "platform/common/FallbackGraphics.h"
#include "platform/common/PermissionDialogView.h"
#include "platform/common/PlatformServices.h"

namespace platform {

namespace {

engine::EngineOptions EngineOptionsOf(const HostOptions& options, std::shared_ptr<engine::Clock> clock) {
    engine::EngineOptions e;
    e.clock = std::move(clock);
    e.persistentDataPath = options.dataDir;
    return e;
}

}  // namespace

// The order of the steps matters: the GUI needs the graphics for measuring, its size comes from
// the screen that InstallPlatformServices makes, and extensions and scenes come last so that they
// find everything in place.
HostCore::HostCore(Setup setup)
    : options_{std::move(setup.options)},
      defaultScene_{std::move(setup.defaultScene)},
      clock_{setup.clock ? std::move(setup.clock) : std::make_shared<engine::SteadyClock>()},
      engine_{std::make_unique<engine::Engine>(EngineOptionsOf(options_, clock_))},
      driver_{std::move(setup.driverOutput), [this] { return engine_->clock().Now(); }} {
    const std::filesystem::path assets{engine_->application().assetsPath()};
    // A missing factory and one that returns nothing both lead to the fallback.
    graphics_ = setup.makeGraphics ? setup.makeGraphics(assets) : nullptr;
    if (!graphics_) {
        graphics_ = std::make_shared<FallbackGraphics>(assets);
    }
    engine::GuiSystem& gui{engine::GuiSystem::Current()};
    gui.SetTextMeasurer(graphics_->measurer());
    gui.SetPictureCatalog(graphics_->pictures());
    InstallPlatformServices(setup.urlOpener ? setup.urlOpener : std::make_shared<RecordingUrlOpener>());
    gui.SetScreenSize(screen_->Width(), screen_->Height());
    RegisterHostCommands();
    CameraService::Install(CameraService::Make(options_.camera, options_.cameraImage, setup.realCamera));
    if (setup.installExtensions) {
        extensions_ = setup.installExtensions(*engine_, driver_);
    }
    if (setup.registerScenes) {
        setup.registerScenes();
    }
}

HostCore::~HostCore() {
    Shutdown();
    // The extensions go while the engine still runs, so they can take out what they put into it.
    extensions_.reset();
    CameraService::Install(nullptr);
    engine_.reset();
    // The services installed by this host have listeners that point back to it, so they are
    // replaced before it is gone.
    PlatformServices::Install(PlatformServices::Headless());
}

// The host keeps its own pointers beside the installed ones, because it drives the screen,
// lifecycle and permissions itself.
void HostCore::InstallPlatformServices(const std::shared_ptr<UrlOpener>& urlOpener) {
    screen_ = std::make_shared<DeviceScreen>(options_.device);
    lifecycle_ = std::make_shared<HostLifecycle>();
    permissions_ = std::make_shared<DesktopPermissions>(options_.permissions);
    apiLevel_ = std::make_shared<ApiLevelSetting>(options_.apiLevel);

    lifecycle_->SetListener(LifecycleListener{
        [this](bool paused) { engine_->SetPaused(paused); },
        [this](bool focused) { engine_->SetFocused(focused); },
        [] {},
    });
    // A real permission dialog takes the focus from the app while it shows.
    permissions_->SetDialogListener([this](bool open) { lifecycle_->SetDialogOpen(open); });

    PlatformServices services;
    services.screen = screen_;
    services.sleepTimeout = std::make_shared<StoredSleepTimeout>();
    services.lifecycle = lifecycle_;
    services.urlOpener = urlOpener;
    services.apiLevel = apiLevel_;
    services.permissions = permissions_;
    PlatformServices::Install(std::move(services));
}

bool HostCore::Start() {
    // A scene named in the options wins over the default. An unknown name loads nothing and
    // returns false.
    const std::string scene{options_.scene.empty() ? defaultScene_ : options_.scene};
    if (!engine::SceneManager::HasBuilder(scene)) {
        engine::Log::Error("No scene named " + scene);
        return false;
    }
    engine::SceneManager::LoadScene(scene);
    return true;
}

void HostCore::RunFrame() {
    // A screen turned by the app (an orientation request) is laid out anew.
    engine::GuiSystem& gui{engine::GuiSystem::Current()};
    if (gui.screenWidth() != screen_->Width() || gui.screenHeight() != screen_->Height()) {
        gui.SetScreenSize(screen_->Width(), screen_->Height());
    }
    // Runs before the engine, so a dialog requested in the last frame is already open in this one.
    // The driver comes last and sees the finished frame.
    permissions_->BeginFrame();
    engine_->RunFrame();
    driver_.OnFrameEnd();
}

void HostCore::Shutdown() {
    // The destructor calls this again after a host that has already shut down, and the engine must
    // quit only once.
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    engine_->Quit();
}

bool HostCore::QuitRequested() const { return lifecycle_->QuitRequested() || engine::Application::quitRequested(); }

void HostCore::HandleInput(const engine::InputEvent& event) {
    if (permissions_->OpenDialog()) {
        const PermissionDialogView view{screen_->Width(), screen_->Height()};
        if (event.type == engine::InputEventType::PointerUp) {
            // Tests whether a button was hit, not which one: refusing is a hit with the value
            // false. A release beside the buttons leaves the dialog open.
            if (const auto allow = view.HitTest(event.position)) {
                permissions_->Answer(*allow);
            }
        } else if (event.type == engine::InputEventType::KeyDown && event.key == engine::KeyCode::Escape) {
            // The back key refuses, as on a phone.
            permissions_->Answer(false);
        }
        // Nothing reaches the app while the dialog is open, not even events the dialog ignores.
        return;
    }
    engine::GuiSystem::Current().inputQueue().Push(event);
}

// Returns the GUI's own list when there is nothing to add, else composed_, which the next call may
// overwrite; do not hold on to the reference.
const engine::DrawList& HostCore::ComposedFrame() {
    const engine::GuiSystem& gui{engine::GuiSystem::Current()};
    const engine::DrawList& list{gui.drawList()};
    const bool sized{list.width() > 0 && list.height() > 0};
    const auto permission = permissions_->OpenDialog();
    if (sized && !permission) {
        return list;
    }
    // The copy reuses the buffers of the last one, so a dialog left open costs no allocation per frame.
    composed_ = list;
    if (!sized) {
        // A list without a size, as before the GUI has drawn, becomes an empty frame of the
        // screen's size.
        composed_.Reset(screen_->Width(), screen_->Height());
    }
    if (permission) {
        PermissionDialogView{composed_.width(), composed_.height()}.AppendTo(composed_, *permission);
    }
    return composed_;
}

// Tells what must be repainted since MarkFramePainted. The GUI's finer answer is used only if a
// frame has been painted, the dialog is the same as then and the list has a size; `text` is passed
// on only in that case.
const engine::DamageRegion& HostCore::FrameDamage(engine::TextInkBounds* text) {
    engine::GuiSystem& gui{engine::GuiSystem::Current()};
    const auto permission = permissions_->OpenDialog();
    // The dialog dims the whole screen, so any change of it is a change of every pixel; while it stays as it
    // was, what changed below it is what the GUI says.
    if (framePainted_ && permission == paintedDialog_ && gui.drawList().width() > 0) {
        if (!gui.DrawListChanged()) {
            // Reset with nothing added: no pixel needs painting.
            damage_.Reset(gui.drawList().width(), gui.drawList().height());
            return damage_;
        }
        return gui.DrawListDamage(text);
    }
    const engine::DrawList& frame{ComposedFrame()};
    damage_.Reset(frame.width(), frame.height());
    // A first frame, or a dialog that opened, closed or changed, repaints everything.
    damage_.AddAll();
    return damage_;
}

// Call it after painting what ComposedFrame gave, with no input or frame in between, as it records
// the dialog that is open now.
void HostCore::MarkFramePainted() {
    engine::GuiSystem::Current().MarkDrawListPainted();
    auto permission = permissions_->OpenDialog();
    if (permission != paintedDialog_) {
        paintedDialog_ = std::move(permission);
    }
    framePainted_ = true;
}

void HostCore::InvalidatePaintedFrame() {
    engine::GuiSystem::Current().InvalidatePaintedDrawList();
    // Enough to make the next FrameDamage cover the whole frame, whatever dialog was remembered.
    framePainted_ = false;
}

runtime::Result<void> HostCore::SaveScreenshot(const std::filesystem::path& file) {
    if (file.empty()) {
        return runtime::Error{"no file given"};
    }
    return graphics_->SaveFrame(ComposedFrame(), file);
}

void HostCore::RegisterHostCommands() {
    using engine::CommandStep;
    using nlohmann::json;
    // Automated input takes the same way as real input, so the dialog stops it too. The second
    // function gives the reason why input is blocked, and an empty text means that it is not.
    engine::StandardCommands::Register(
        driver_, [this](const engine::InputEvent& event) { HandleInput(event); },
        [this]() -> std::string {
            if (permissions_->OpenDialog()) {
                return "a permission dialog is open (answer it with the permission command)";
            }
            return {};
        });
    driver_.RegisterCommand("screenshot", [this](const json& c) {
        const auto file = c.find("file");
        // The type is tested before the value is read, because get throws on JSON that is not a
        // string.
        if (file == c.end() || !file->is_string() || file->get<std::string>().empty()) {
            return CommandStep::Error("screenshot needs \"file\"");
        }
        const std::filesystem::path path{file->get<std::string>()};
        if (const auto saved = SaveScreenshot(path); !saved) {
            return CommandStep::Error(saved.error());
        }
        const engine::DrawList& frame{ComposedFrame()};
        return CommandStep::Answer(json{
            {"file", std::filesystem::absolute(path).string()}, {"width", frame.width()}, {"height", frame.height()}});
    });
    driver_.RegisterCommand("permission", [this](const json& c) {
        const auto answer = c.find("answer");
        if (answer == c.end() || !answer->is_string() ||
            (answer->get<std::string>() != "allow" && answer->get<std::string>() != "deny")) {
            return CommandStep::Error("permission needs \"answer\": \"allow\" or \"deny\"");
        }
        const std::string given{answer->get<std::string>()};
        // Holds its own copy of the answer, since it may run a frame later, when this handler has
        // returned.
        auto respond = [this, given]() {
            if (!permissions_->OpenDialog()) {
                return CommandStep::Error("no permission dialog is open");
            }
            // Copied before answering, as the dialog may be gone afterwards.
            const std::string permission{*permissions_->OpenDialog()};
            permissions_->Answer(given == "allow");
            return CommandStep::Answer(json{{"permission", permission}, {"answer", given}});
        };
        // A request made during the last frame opens its dialog at the start
        // of the next one; give it that frame.
        if (!permissions_->OpenDialog()) {
            return CommandStep::AfterFrames(1, respond);
        }
        return respond();
    });
    driver_.RegisterCommand("permission.dialog", [this](const json&) {
        const auto open = permissions_->OpenDialog();
        // With no dialog open, the permission is reported as null.
        return CommandStep::Answer(json{{"open", open.has_value()}, {"permission", open ? json(*open) : json()}});
    });
    driver_.RegisterCommand("quit", [this](const json&) {
        lifecycle_->Quit();
        return CommandStep::Answer();
    });
}

}  // namespace platform
