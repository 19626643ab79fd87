#pragma once

#include "engine/core/SceneEvent.h"
#include "engine/gui/Selectable.h"

namespace engine {

// A control that raises onClick when it is tapped (pressed and released on
// it without dragging) while it is interactable.
class Button final : public Selectable, public IPointerClickHandler {
public:
    SceneEvent<> onClick;

    // What a tap does: raises onClick if the button is active and interactable.
    // (onClick.Invoke() raises it unconditionally.)
    void Press();

    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace engine
