/*
 * Builds the steps that commands return: each factory sets its kind and the members that kind
 * uses, and leaves the rest at their defaults.
 */
#include "engine/automation/CommandStep.h"

#include <utility>

namespace engine {

CommandStep CommandStep::Answer(nlohmann::json fields) {
    CommandStep s;
    s.kind_ = Kind::Answer;
    // Anything but an object, null included, becomes an empty object, so the driver can walk the
    // fields by key.
    s.fields_ = fields.is_object() ? std::move(fields) : nlohmann::json::object();
    return s;
}

CommandStep CommandStep::Error(std::string message) {
    CommandStep s;
    s.kind_ = Kind::Error;
    s.error_ = std::move(message);
    return s;
}

CommandStep CommandStep::AfterFrames(int frames, Continuation next) {
    CommandStep s;
    s.kind_ = Kind::WaitFrames;
    // A negative count such as -3 becomes 0, which the driver continues without waiting for a
    // frame.
    s.frames_ = frames < 0 ? 0 : frames;
    s.next_ = std::move(next);
    return s;
}

CommandStep CommandStep::AfterSeconds(double seconds, Continuation next) {
    CommandStep s;
    s.kind_ = Kind::WaitSeconds;
    s.seconds_ = seconds < 0.0 ? 0.0 : seconds;
    s.next_ = std::move(next);
    return s;
}

CommandStep CommandStep::When(std::function<bool()> condition, double timeoutSeconds, std::string timeoutMessage,
                              Continuation next) {
    CommandStep s;
    s.kind_ = Kind::WaitUntil;
    s.condition_ = std::move(condition);
    s.seconds_ = timeoutSeconds < 0.0 ? 0.0 : timeoutSeconds;
    // Shares error_ with Error steps; the driver answers with it on timeout.
    s.error_ = std::move(timeoutMessage);
    s.next_ = std::move(next);
    return s;
}

}  // namespace engine
