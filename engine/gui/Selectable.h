#pragma once

#include "engine/core/WeakRef.h"
#include "engine/gui/EventHandlers.h"
#include "engine/gui/Graphic.h"
#include "engine/gui/UIBehaviour.h"
#include "engine/render/Color.h"

namespace engine {

// Base of the controls (button, toggle, slider, input field): an interactable
// flag, a pressed state and a tint of the target graphic by state. A control
// reacts to the pointer only while it is interactable and every opacity group
// above it lets controls react; a control that does not react still catches
// the pointer, so nothing behind it is pressed instead.
class Selectable : public UIBehaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class Transition { None, ColorTint };

    struct ColorBlock {
        Color normalColor{Color::white};
        Color pressedColor{0.78431374F, 0.78431374F, 0.78431374F, 1.0F};
        Color disabledColor{0.78431374F, 0.78431374F, 0.78431374F, 0.5019608F};
        float colorMultiplier{1.0F};
        // Seconds a tint takes to reach a new state's colour (unscaled time).
        float fadeDuration{0.1F};
    };

    bool interactable{true};
    Transition transition{Transition::ColorTint};
    ColorBlock colors{};
    // The graphic tinted by state; the object's own graphic when not set.
    WeakRef<Graphic> targetGraphic;

    // Interactable here and allowed by the opacity groups above.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    Color TargetTint() const;

    bool pressed_{false};
    Color fromTint_{Color::white};
    Color toTint_{Color::white};
    float fadeProgress_{1.0F};
};

}  // namespace engine
