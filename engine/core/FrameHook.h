#pragma once

#include <cstdint>

namespace engine {

// Registration points of a frame for the layers above the core (the GUI's event system, layout and draw list; the
// host). One frame runs:
//   FrameStart      after time advanced
//   fixed steps     FixedUpdate, then tasks waiting for a fixed step (as many steps as the elapsed time needs)
//   InputEvents     pointer and key events
//   Start           of new behaviours
//   Update
//   tasks           whose wait is over (next frame, seconds, conditions, other tasks)
//   LateUpdate
//   Layout
//   Draw            the draw list, then OnGUI
//   end-of-frame tasks
//   deferred destroys, then scene loads and unloads
//   FrameEnd
enum class FrameHook { FrameStart, InputEvents, Layout, Draw, FrameEnd };

struct FrameHookId {
    std::uint64_t id{0};
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
