/*
 * Gives a component its enabled state, its tasks and its named messages. Enabling and tasks are
 * handed to the current Engine and do nothing there when none exists, while message handlers are
 * kept and called here.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // The flag is already stored, so without an Engine the change is kept but no refresh runs.
    if (Engine* engine = Engine::TryCurrent(); engine != nullptr && IsAlive()) {
        Engine::CallbackScope scope{*engine};
        engine->RefreshBehaviour(*this);
    }
}

TaskHandle Behaviour::StartTask(Task task) {
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr || !task.valid()) {
        return {};
    }
    return engine->tasks().Start(*this, std::move(task));
}

void Behaviour::StopTask(const TaskHandle& handle) {
    // A handle that is empty, finished or started by another behaviour is ignored.
    if (handle.record_ && handle.record_->owner == this && handle.record_->running) {
        handle.record_->scheduler->Stop(*handle.record_);
    }
}

void Behaviour::StopAllTasks() {
    if (taskCount_ == 0) {
        return;
    }
    if (Engine* engine = Engine::TryCurrent()) {
        engine->tasks().StopAll(*this);
    }
}

void Behaviour::RegisterMessage(std::string name, MessageHandler handler) {
    messages_.emplace_back(std::move(name), std::move(handler));
}

void Behaviour::RegisterMessage(std::string name, std::function<void()> handler) {
    messages_.emplace_back(std::move(name), [h = std::move(handler)](const std::any&) { h(); });
}

bool Behaviour::ReceiveMessage(std::string_view name, const std::any& argument) {
    bool handled = false;
    // Goes by index because a handler may grow the list, which would invalidate iterators. The
    // size is read anew each time, so a handler added under the same name also runs in this pass.
    for (std::size_t i = 0; i < messages_.size(); ++i) {
        if (messages_[i].first == name) {
            handled = true;
            // Copy: a handler may register further handlers.
            MessageHandler handler = messages_[i].second;
            handler(argument);
        }
    }
    return handled;
}

}  // namespace engine
