#pragma once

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

    RectTransform& rectTransform() const;
    // Enabled and its object active in the hierarchy.
    bool IsActive() const { return isActiveAndEnabled(); }

protected:
    UIBehaviour();
    void Awake() override;
};

}  // namespace engine
