#pragma once

#include <utility>

#include "engine/core/Event.h"

namespace engine {

// The event type of scene data: a button's click, a toggle's or slider's value change, a panel's "transition
// finished". Listeners wired by a scene builder are persistent (AddPersistentListener): they are part of the scene
// and survive RemoveAllListeners, and they run before the listeners added at run time. Exceptions of listeners
// are caught and logged, as for Event. Main thread only.
template <class... Args>
class SceneEvent {
public:
    SceneEvent() = default;

    template <class F>
    EventToken AddListener(F&& listener) {
        return runtime_.Add(std::forward<F>(listener));
    }
    template <class F>
    bool RemoveListener(const F& listener) {
        return runtime_.Remove(listener);
    }
    bool RemoveListener(EventToken token) { return runtime_.Remove(token); }
    // Removes the listeners added at run time; the scene's own stay.
    void RemoveAllListeners() { runtime_.Clear(); }

    template <class F>
    EventToken AddPersistentListener(F&& listener) {
        return persistent_.Add(std::forward<F>(listener));
    }
    int GetPersistentEventCount() const { return persistent_.listenerCount(); }
    int listenerCount() const { return persistent_.listenerCount() + runtime_.listenerCount(); }

    void Invoke(Args... args) {
        persistent_.Invoke(args...);
        runtime_.Invoke(args...);
    }

private:
    Event<Args...> persistent_;
    Event<Args...> runtime_;
};

}  // namespace engine
