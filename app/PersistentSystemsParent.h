#pragma once

#include "engine/core/Behaviour.h"

// The root of the shared systems of the first scene. A persistent singleton with no behaviour of its own: the
// systems placed below it survive every scene change with it, and a second one (the first scene loaded again)
// destroys itself together with the systems below it. Main thread only.
class PersistentSystemsParent final : public engine::Behaviour {
public:
    static PersistentSystemsParent* instance();

protected:
    void Awake() override;
    void OnDestroy() override;
};
