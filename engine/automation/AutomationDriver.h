#pragma once

#include <deque>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/automation/CommandStep.h"

namespace engine {

// The driver that lets a script or a test client operate the running app:
// one JSON command per line in, one JSON answer per line out, in order.
// A command is {"cmd": NAME, ...}; the answer is {"ok":true, ...} or
// {"ok":false,"error":"..."}, with the command's "id" echoed when it has one.
// Commands are looked up in a registry, so every layer adds its own
// (RegisterCommand). Bad JSON, an unknown command and a handler that throws
// are answered with an error; nothing a client sends can end the app except
// "quit".
//
// Commands may wait for frames or time; the host runs frames and calls
// OnFrameEnd after each. Lines that arrive while a command waits are kept and
// run in order once it has answered. Main thread only.
class AutomationDriver {
public:
    using Handler = std::function<CommandStep(const nlohmann::json& command)>;
    using Output = std::function<void(const std::string& line)>;
    // Seconds of the clock that waits in seconds are measured on.
    using ClockSource = std::function<double()>;

    AutomationDriver(Output output, ClockSource clock);
    ~AutomationDriver();
    AutomationDriver(const AutomationDriver&) = delete;
    AutomationDriver& operator=(const AutomationDriver&) = delete;

    // The driver of the running host (the latest made that still lives), or
    // nullptr. Layers above the engine add their commands through it, e.g. in
    // a scene builder or a persistent system's Awake:
    //   if (auto* d = AutomationDriver::Current()) { d->RegisterCommand("sim.battery", ...); }
    static AutomationDriver* Current();

    // Registering a name again replaces its handler.
    void RegisterCommand(std::string name, Handler handler);
    bool HasCommand(std::string_view name) const;
    std::vector<std::string> CommandNames() const;

    // One line of input. Blank lines are ignored.
    void Submit(std::string_view line);
    // Called by the host after every frame.
    void OnFrameEnd();
    // A command is waiting (the host should keep running frames).
    bool Busy() const { return active_.has_value(); }
    bool HasQueuedLines() const { return !queued_.empty(); }

    static std::string ErrorLine(std::string_view message);

private:
    struct Active {
        CommandStep step;
        nlohmann::json id;
        int framesLeft{0};
        double deadline{0.0};
    };

    void Execute(std::string_view line);
    // Parses a line and runs its handler up to the handler's first step.
    std::pair<CommandStep, nlohmann::json> Dispatch(std::string_view line);
    // Answers finished steps and starts the next queued lines until a step
    // waits or nothing is left.
    void Settle(CommandStep step, nlohmann::json id);
    void Emit(const CommandStep& step, const nlohmann::json& id);
    CommandStep Continue(const CommandStep& step);

    Output output_;
    ClockSource clock_;
    std::map<std::string, Handler, std::less<>> handlers_;
    std::deque<std::string> queued_;
    std::optional<Active> active_;
    bool settling_{false};
};

}  // namespace engine
