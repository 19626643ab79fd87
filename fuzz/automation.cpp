// Feeds arbitrary lines to the automation driver of a headless host (no window, no painter, a virtual clock),
// with every command the host and the engine register, on a small screen: a button that asks for a permission
// (so the permission dialog and its commands have something to answer), a button that opens a web address, a
// toggle, a slider, an input field and a scroll view. Each input gets a fresh host; commands that wait get at
// most a few hundred frames. Every answer must be one JSON object that says whether it worked, and a command is
// answered at most once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/VirtualClock.h"
#include "engine/gui/Button.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/GuiFactory.h"
#include "fuzz/FuzzSupport.h"
#include "platform/common/HostCore.h"
#include "platform/common/PlatformServices.h"

using fuzzsupport::Require;

namespace {

constexpr int kMaxFrames = 300;
constexpr const char* kScene = "fuzz";

void BuildScreen(engine::Scene&) {
    engine::Canvas& canvas = engine::GuiFactory::CreateCanvas("Canvas");
    engine::GameObject& root = canvas.gameObject();
    engine::GuiFactory::CreateText(root, "Title", "Hello");
    engine::Button& ask = engine::GuiFactory::CreateButton(root, "AskButton", "Allow location");
    ask.onClick.AddListener([] {
        platform::PlatformServices::Permissions().RequestUserPermission("android.permission.ACCESS_FINE_LOCATION");
    });
    engine::Button& web = engine::GuiFactory::CreateButton(root, "WebButton", "Help");
    web.onClick.AddListener([] { platform::PlatformServices::Urls().OpenUrl("https://example.com/help"); });
    engine::GuiFactory::CreateToggle(root, "Toggle", "Remember", true);
    engine::GuiFactory::CreateSlider(root, "Slider");
    engine::GuiFactory::CreateInputField(root, "Name", "Your name");
    engine::GuiFactory::CreateScrollView(root, "List");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    const auto dataDir = fuzzsupport::ScratchDir() / "data";
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
    std::filesystem::create_directories(dataDir);

    std::vector<std::string> answers;
    platform::HostCore::Setup setup;
    setup.options.headless = true;
    setup.options.automation = true;
    setup.options.permissions = platform::PermissionMode::Ask;
    setup.options.dataDir = dataDir;
    setup.clock = std::make_shared<engine::VirtualClock>(1.0 / 45.0);
    setup.registerScenes = [] { engine::SceneManager::RegisterBuilder(kScene, BuildScreen); };
    setup.defaultScene = kScene;
    setup.driverOutput = [&answers](const std::string& line) { answers.push_back(line); };
    platform::HostCore host{std::move(setup)};
    Require(host.Start());
    host.RunFrame();

    std::size_t commands = 0;
    std::string_view text = fuzzsupport::AsText(data, size);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.find_first_not_of(" \t\r") != std::string_view::npos) {
            ++commands;
        }
        host.driver().Submit(line);
    }
    for (int frame = 0;
         frame < kMaxFrames && !host.QuitRequested() && (host.driver().Busy() || host.driver().HasQueuedLines());
         ++frame) {
        host.RunFrame();
    }

    Require(answers.size() <= commands);
    for (const std::string& answer : answers) {
        const auto json = nlohmann::json::parse(answer, nullptr, false);
        Require(json.is_object() && json.contains("ok") && json["ok"].is_boolean());
        Require(json["ok"].get<bool>() || (json.contains("error") && json["error"].is_string()));
    }
    return 0;
}
