#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// What an automation command does next: answer now (success with fields, or
// an error), or wait (frames, seconds of the engine's clock, or a condition)
// and then continue with another step. Commands that drive the app (a tap
// needs a frame between press and release) are chains of waits. Value type.
class CommandStep {
public:
    using Continuation = std::function<CommandStep()>;
    enum class Kind { Answer, Error, WaitFrames, WaitSeconds, WaitUntil };

    // {"ok":true} plus the fields of `fields` (an object, or null for none).
    static CommandStep Answer(nlohmann::json fields = nlohmann::json::object());
    static CommandStep Error(std::string message);
    static CommandStep AfterFrames(int frames, Continuation next);
    static CommandStep AfterSeconds(double seconds, Continuation next);
    // Continues when `condition` holds after a frame, or fails with
    // `timeoutMessage` once `timeoutSeconds` have passed without it.
    static CommandStep When(std::function<bool()> condition, double timeoutSeconds, std::string timeoutMessage,
                            Continuation next);

    Kind kind() const { return kind_; }
    const nlohmann::json& fields() const { return fields_; }
    const std::string& error() const { return error_; }
    int frames() const { return frames_; }
    double seconds() const { return seconds_; }
    const std::function<bool()>& condition() const { return condition_; }
    const Continuation& next() const { return next_; }

private:
    Kind kind_{Kind::Answer};
    nlohmann::json fields_ = nlohmann::json::object();
    std::string error_;
    int frames_{0};
    double seconds_{0.0};
    std::function<bool()> condition_;
    Continuation next_;
};

}  // namespace engine
