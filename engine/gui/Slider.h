#pragma once

#include "engine/core/SceneEvent.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Selectable.h"

namespace engine {

class RectTransform;

// A value between minValue and maxValue, set by pressing or dragging along
// the slider (while interactable) or from code. The fill (anchored from the
// start to the value, or a filled image's amount) and the handle (anchored at
// the value) follow. onValueChanged is raised on every change but
// SetValueWithoutNotify.
class Slider final : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    WeakRef<RectTransform> fillRect;
    WeakRef<RectTransform> handleRect;
    Direction direction{Direction::LeftToRight};
    float minValue{0.0F};
    float maxValue{1.0F};
    bool wholeNumbers{false};
    SceneEvent<float> onValueChanged;

    float value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

    // Places the fill and the handle for the current value.
    void UpdateVisuals();

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateDrag(const PointerEventData& eventData);
    RectTransform* ClickRect() const;
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

    float value_{0.0F};
    Vector2 offset_{};
};

}  // namespace engine
