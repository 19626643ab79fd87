#pragma once

namespace engine {

// While a BuildScope lives, components created by AddComponent do not wake yet: Awake and OnEnable run when the
// outermost scope ends, in creation order, for those on objects active in the hierarchy. A builder (of a scene,
// or of a card made at run time) can so set every field before the first hook runs. Scene builders run inside one
// already. Main thread only.
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace engine
