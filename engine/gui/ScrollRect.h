#pragma once

#include "engine/core/SceneEvent.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/EventHandlers.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/UIBehaviour.h"
#include "engine/render/Rect.h"
#include "engine/render/Vector2.h"

namespace engine {

class RectTransform;

// A scroll view: dragging (or the wheel) moves `content` inside `viewport`
// (its own rectangle when not set) on the allowed axes. Clamped keeps the
// content covering the view; Elastic lets it overshoot with resistance and
// springs it back; Unrestricted does neither. After a drag the content glides
// on and slows down (inertia). The normalised position is 0..1 per axis: 0
// shows the left or bottom end, 1 the right or top end. Clipping is the
// viewport's Mask. onValueChanged is raised with the normalised position
// whenever the content or the view moved.
class ScrollRect final : public UIBehaviour,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    WeakRef<RectTransform> content;
    WeakRef<RectTransform> viewport;
    bool horizontal{true};
    bool vertical{true};
    MovementType movementType{MovementType::Elastic};
    float elasticity{0.1F};
    bool inertia{true};
    float decelerationRate{0.135F};
    float scrollSensitivity{1.0F};
    SceneEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(const Vector2& v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vector2{}; }
    bool isDragging() const { return dragging_; }

    Vector2 normalizedPosition();
    void SetNormalizedPosition(const Vector2& position);
    float horizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedAxis(value, 0); }
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float value) { SetNormalizedAxis(value, 1); }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    // The view and the content, both in the viewport's space.
    Rect viewBounds();
    Rect contentBounds();

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    RectTransform& View();
    void UpdateBounds();
    Vector2 CalculateOffset(const Vector2& delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedAxis(float value, int axis);
    float NormalizedAxis(int axis);

    Rect viewBounds_{};
    Rect contentBounds_{};
    Vector2 velocity_{};
    bool dragging_{false};
    bool scrolling_{false};
    Vector2 pointerStartLocal_{};
    Vector2 contentStartPosition_{};
    Vector2 prevPosition_{};
    Rect prevViewBounds_{};
    Rect prevContentBounds_{};
};

}  // namespace engine
