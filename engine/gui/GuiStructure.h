#pragma once

#include <cstdint>

namespace engine {

// A process-wide counter that changes whenever the shape of a GUI tree may
// have changed: a GUI component created or destroyed, a rect transform moved to
// another parent, children added, removed or reordered. Rect transforms cache
// their children and their companion components and rebuild those caches when
// the counter moved, so a frame without changes walks the tree without lookups
// or allocations. Main thread only.
class GuiStructure {
public:
    static std::uint64_t version() { return version_; }
    static void Changed() { ++version_; }

private:
    static inline std::uint64_t version_{1};
};

}  // namespace engine
