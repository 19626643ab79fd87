#pragma once

#include <mutex>
#include <vector>

#include "engine/gui/InputEvent.h"

namespace engine {

// The events the host has received since the last frame. The host pushes (from
// its event loop, possibly another thread than the engine's); the GUI takes the
// whole batch once per frame in the input phase, so events of one frame are
// handled together and in arrival order.
class InputQueue {
public:
    void Push(InputEvent event);
    // Moves the pending events into `out` (cleared first) and empties the queue.
    void TakeAll(std::vector<InputEvent>& out);
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<InputEvent> pending_;
};

}  // namespace engine
