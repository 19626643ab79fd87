// Feeds arbitrary lines to the automation driver with the engine's own commands, on a fresh engine with a small
// GUI (a button, a toggle, a slider, an input field, a scroll view) and no renderer. Commands that wait get at
// most a few hundred frames per input. Every answer must be one JSON object that says whether it worked, and a
// command is answered at most once.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/automation/AutomationDriver.h"
#include "engine/automation/StandardCommands.h"
#include "engine/core/Time.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/RectTransform.h"
#include "fuzz/FuzzEngine.h"

using fuzzsupport::Require;

namespace {

constexpr int kMaxFrames = 300;

void BuildScreen() {
    engine::Canvas& canvas = engine::GuiFactory::CreateCanvas("Canvas");
    engine::GameObject& root = canvas.gameObject();
    engine::GuiFactory::CreateText(root, "Title", "Hello");
    engine::GuiFactory::CreateButton(root, "OkButton", "OK");
    engine::GuiFactory::CreateToggle(root, "Toggle", "Remember", true);
    engine::GuiFactory::CreateSlider(root, "Slider");
    engine::GuiFactory::CreateInputField(root, "Name", "Your name");
    engine::GuiFactory::CreateScrollView(root, "List");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    const auto world = fuzzsupport::MakeEngine();
    engine::GuiSystem& gui = engine::GuiSystem::Current();
    gui.SetScreenSize(1920, 1200);
    BuildScreen();

    std::vector<std::string> answers;
    engine::AutomationDriver driver{[&answers](const std::string& line) { answers.push_back(line); },
                                    [] { return engine::Time::unscaledTimeAsDouble(); }};
    engine::StandardCommands::Register(driver,
                                       [&gui](const engine::InputEvent& event) { gui.inputQueue().Push(event); });

    std::size_t commands = 0;
    std::string_view text = fuzzsupport::AsText(data, size);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.find_first_not_of(" \t\r") != std::string_view::npos) {
            ++commands;
        }
        driver.Submit(line);
    }
    for (int frame = 0; frame < kMaxFrames && (driver.Busy() || driver.HasQueuedLines()); ++frame) {
        world->RunFrame();
        driver.OnFrameEnd();
    }

    Require(answers.size() <= commands);
    for (const std::string& answer : answers) {
        const auto json = nlohmann::json::parse(answer, nullptr, false);
        Require(json.is_object() && json.contains("ok") && json["ok"].is_boolean());
        Require(json["ok"].get<bool>() || (json.contains("error") && json["error"].is_string()));
    }
    return 0;
}
