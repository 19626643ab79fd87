/*
 * Runs JSON command lines one at a time and writes their answers to the output callback. Submit
 * passes a line to Dispatch, which calls the handler for its first step, and Settle then works
 * through steps until one has to wait. That step is parked in active_, and OnFrameEnd tests it
 * after each frame and hands its successor back to Settle. Lines that come in meanwhile collect in
 * queued_, which Settle drains after each answer, so answers keep the order of the lines.
 */
#include "engine/automation/AutomationDriver.h"

#include <algorithm>
#include <exception>
#include <tuple>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {

// The live drivers in the order they were made; the last is current. A list
// rather than a "previous" pointer, so drivers may end in any order.
std::vector<AutomationDriver*>& LiveDrivers() {
    static std::vector<AutomationDriver*> live;
    return live;
}

}  // namespace

AutomationDriver::AutomationDriver(Output output, ClockSource clock)
    : output_{std::move(output)}, clock_{std::move(clock)} {
    LiveDrivers().push_back(this);
}

AutomationDriver::~AutomationDriver() {
    auto& live = LiveDrivers();
    // Removing keeps the others in order, so with A, B and C alive, ending B leaves C current and
    // ending C then leaves A.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

AutomationDriver* AutomationDriver::Current() {
    const auto& live = LiveDrivers();
    return live.empty() ? nullptr : live.back();
}

void AutomationDriver::RegisterCommand(std::string name, Handler handler) {
    handlers_[std::move(name)] = std::move(handler);
}

// The map's std::less<> compares a string_view directly, so the lookup builds no temporary string.
bool AutomationDriver::HasCommand(std::string_view name) const { return handlers_.find(name) != handlers_.end(); }

std::vector<std::string> AutomationDriver::CommandNames() const {
    std::vector<std::string> names;
    for (const auto& [name, handler] : handlers_) {
        names.push_back(name);
    }
    return names;
}

std::string AutomationDriver::ErrorLine(std::string_view message) {
    nlohmann::json answer{{"ok", false}, {"error", std::string{message}}};
    // The replace handler swaps invalid UTF-8 for U+FFFD, where the default would make dump throw.
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AutomationDriver::Submit(std::string_view line) {
    const auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return;
    }
    // settling_ covers a line submitted from inside the output callback: active_ is already empty
    // then, but older queued lines must still run first.
    if (active_ || settling_) {
        queued_.emplace_back(line);
        return;
    }
    Execute(line);
}

void AutomationDriver::Execute(std::string_view line) {
    auto [step, id] = Dispatch(line);
    Settle(std::move(step), std::move(id));
}

std::pair<CommandStep, nlohmann::json> AutomationDriver::Dispatch(std::string_view line) {
    // With exceptions turned off, parse reports bad input as a discarded value instead of
    // throwing.
    nlohmann::json command = nlohmann::json::parse(line, nullptr, false);
    if (command.is_discarded()) {
        return {CommandStep::Error("bad JSON: " + std::string{line}), nullptr};
    }
    if (!command.is_object()) {
        return {CommandStep::Error("a command must be a JSON object"), nullptr};
    }
    // The id may be any JSON value. A missing one becomes null, which Emit leaves out of the
    // answer.
    nlohmann::json id = command.contains("id") ? command["id"] : nlohmann::json{};
    const auto cmd = command.find("cmd");
    if (cmd == command.end() || !cmd->is_string()) {
        return {CommandStep::Error("missing \"cmd\""), std::move(id)};
    }
    const std::string name{cmd->get<std::string>()};
    const auto handler = handlers_.find(name);
    if (handler == handlers_.end()) {
        return {CommandStep::Error("unknown command: " + name), std::move(id)};
    }
    try {
        // The handler runs before id is moved, so the catch blocks below can still return it when
        // the handler throws. An empty handler ends up there too, as std::bad_function_call.
        return {handler->second(command), std::move(id)};
    } catch (const std::exception& e) {
        return {CommandStep::Error(name + " failed: " + e.what()), std::move(id)};
    } catch (...) {
        return {CommandStep::Error(name + " failed"), std::move(id)};
    }
}

CommandStep AutomationDriver::Continue(const CommandStep& step) {
    // A wait with no continuation ends the command with a bare success.
    if (!step.next()) {
        return CommandStep::Answer();
    }
    try {
        return step.next()();
    } catch (const std::exception& e) {
        return CommandStep::Error(std::string{"command failed: "} + e.what());
    } catch (...) {
        return CommandStep::Error("command failed");
    }
}

void AutomationDriver::Settle(CommandStep step, nlohmann::json id) {
    settling_ = true;
    while (true) {
        const CommandStep::Kind kind{step.kind()};
        // A wait of zero frames goes on at once, without parking. Looping here instead of
        // recursing keeps a long chain of such steps from growing the stack.
        if (kind == CommandStep::Kind::WaitFrames && step.frames() == 0) {
            step = Continue(step);
            continue;
        }
        if (kind == CommandStep::Kind::WaitFrames || kind == CommandStep::Kind::WaitSeconds ||
            kind == CommandStep::Kind::WaitUntil) {
            const double now{clock_ ? clock_() : 0.0};
            active_ = Active{std::move(step), std::move(id), 0, 0.0};
            // Read from active_, because step has just been moved from.
            active_->framesLeft = active_->step.frames();
            // At clock 10.0 a wait of 2.5 seconds gets the deadline 12.5. For WaitUntil this is
            // the timeout.
            active_->deadline = now + active_->step.seconds();
            break;
        }
        Emit(step, id);
        // The answer is out: the next line that waited runs now.
        if (queued_.empty()) {
            break;
        }
        // Taken out before the pop, since Dispatch only views the text.
        const std::string line{std::move(queued_.front())};
        queued_.pop_front();
        std::tie(step, id) = Dispatch(line);
    }
    settling_ = false;
}

void AutomationDriver::OnFrameEnd() {
    if (!active_) {
        return;
    }
    Active& a{*active_};
    bool done{false};
    CommandStep next;
    switch (a.step.kind()) {
        case CommandStep::Kind::WaitFrames:
            // AfterFrames(2) counts 2 to 1 on the first call and to 0 on the second, which
            // continues it.
            done = --a.framesLeft <= 0;
            if (done) {
                next = Continue(a.step);
            }
            break;
        case CommandStep::Kind::WaitSeconds:
            // The small tolerance accepts a clock that rounding left just short of the deadline.
            done = (clock_ ? clock_() : 0.0) >= a.deadline - 1e-9;
            if (done) {
                next = Continue(a.step);
            }
            break;
        case CommandStep::Kind::WaitUntil: {
            bool holds{false};
            try {
                // Tested before the deadline, so a condition that comes true on the very frame of
                // the timeout still succeeds. One that is empty or throws counts as not holding
                // and can only time out.
                holds = a.step.condition() && a.step.condition()();
            } catch (...) {
                holds = false;
            }
            if (holds) {
                done = true;
                next = Continue(a.step);
            } else if ((clock_ ? clock_() : 0.0) >= a.deadline) {
                done = true;
                next = CommandStep::Error(a.step.error());
            }
            break;
        }
        default:
            break;
    }
    if (!done) {
        return;
    }
    // Not brace-initialised: a json from braces is an array.
    nlohmann::json id = std::move(a.id);
    // Ends the life of a, so next and id had to be taken out first. It must also come before
    // Settle, which may park the following step in active_.
    active_.reset();
    Settle(std::move(next), std::move(id));
}

void AutomationDriver::Emit(const CommandStep& step, const nlohmann::json& id) {
    nlohmann::json answer = nlohmann::json::object();
    answer["ok"] = step.kind() == CommandStep::Kind::Answer;
    if (!id.is_null()) {
        answer["id"] = id;
    }
    if (step.kind() == CommandStep::Kind::Error) {
        answer["error"] = step.error();
    } else {
        for (const auto& [key, value] : step.fields().items()) {
            // The driver's own "ok" and "id" win over fields of the same name from a handler.
            if (key != "ok" && key != "id") {
                answer[key] = value;
            }
        }
    }
    if (output_) {
        output_(answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
}

}  // namespace engine
