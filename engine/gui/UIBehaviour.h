#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

namespace engine {

class RectTransform;

// Base of the GUI's behaviours. Creating or destroying one tells the rect
// transforms to refresh their cached companions (GuiStructure). A GUI
// behaviour lives on an object with a RectTransform; Awake adds one when the
// object has none. Main thread only.
class UIBehaviour : public Behaviour {
public:
    ~UIBehaviour() override;

    // The object's rect transform, kept until the GUI's structure changes (a rect transform is made or
    // destroyed only with such a change), so the layout's many calls look it up once.
    RectTransform& rectTransform() const;
    // Enabled and its object active in the hierarchy.
    bool IsActive() const { return isActiveAndEnabled(); }

protected:
    UIBehaviour();
    void Awake() override;

private:
    mutable RectTransform* rect_{nullptr};
    mutable std::uint64_t rectStructure_{0};
};

}  // namespace engine
