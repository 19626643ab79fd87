/*
 * Scrolls content by changing its anchored position, from drags, wheel steps, glides and
 * normalised positions. Nearly all paths first refresh the cached view and content bounds, then
 * derive from them the correction that keeps the content over the view. Pointer handlers move the
 * content at once and leave flags behind; LateUpdate reads those flags to spring back, glide or
 * measure the drag's speed, and raises the change event last. Code that reads the cached bounds
 * relies on UpdateBounds having run after the latest move.
 */
#include "engine/gui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/RectTransformUtility.h"

namespace engine {

namespace {

float& Axis(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Axis(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Resistance of an elastic overshoot: the further out, the less it follows.
float RubberDelta(float overStretching, float viewSize) {
    // Without a view size there is nothing to scale the resistance by, and the division below
    // would fail.
    if (viewSize <= 0.0F) {
        return overStretching;
    }
    const float sign{overStretching < 0.0F ? -1.0F : 1.0F};
    // The result approaches viewSize but never passes it. With a view of 100, an overshoot of 100
    // gives (1 - 1 / 1.55) * 100, about 35.5.
    return (1.0F - (1.0F / ((std::fabs(overStretching) * 0.55F / viewSize) + 1.0F))) * viewSize * sign;
}

// A critically damped spring towards `target`, as engines smooth values.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime) {
    // Keeps omega finite when the smoothing time is zero.
    smoothTime = std::max(0.0001F, smoothTime);
    const float omega{2.0F / smoothTime};
    const float x{omega * deltaTime};
    const float exp{1.0F / (1.0F + x + 0.48F * x * x + 0.235F * x * x * x)};
    const float change{current - target};
    const float originalTo{target};
    const float temp{(currentVelocity + omega * change) * deltaTime};
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output{(current - change) + (change + temp) * exp};
    // True when the step reached or passed the target from either side. Snapping there prevents
    // oscillation and leaves a velocity of zero; deltaTime must not be zero here, which LateUpdate
    // ensures.
    if ((originalTo - current > 0.0F) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = (output - originalTo) / deltaTime;
    }
    return output;
}

}  // namespace

RectTransform& ScrollRect::View() {
    RectTransform* view{viewport.get()};
    return view != nullptr ? *view : rectTransform();
}

// Refreshes both cached rectangles in the viewport's space, so that they can be compared directly
// even when the content has its own scale or rotation.
void ScrollRect::UpdateBounds() {
    RectTransform& view{View()};
    viewBounds_ = view.rect();
    RectTransform* moving{content.get()};
    if (moving == nullptr) {
        contentBounds_ = Rect{};
        return;
    }
    // The content's corners in the viewport's space.
    const Affine2D viewToCanvas{view.LocalToCanvas()};
    // A view scaled to nothing can't be inverted, so the content counts as empty.
    if (viewToCanvas.Determinant() == 0.0F) {
        contentBounds_ = Rect{};
        return;
    }
    const Affine2D contentToView{viewToCanvas.Inverse() * moving->LocalToCanvas()};
    const Rect r{moving->rect()};
    const Vector2 corners[4]{contentToView.Apply(r.min()), contentToView.Apply(Vector2{r.xMax(), r.yMin()}),
                             contentToView.Apply(Vector2{r.xMin(), r.yMax()}), contentToView.Apply(r.max())};
    // The box around all four corners is needed because rotation can make any of them the
    // outermost.
    Vector2 low{corners[0]};
    Vector2 high{corners[0]};
    for (const Vector2& c : corners) {
        low = Vector2{std::min(low.x, c.x), std::min(low.y, c.y)};
        high = Vector2{std::max(high.x, c.x), std::max(high.y, c.y)};
    }
    // Content smaller than the view is treated as filling it, placed by its pivot.
    Vector2 size{high - low};
    Vector2 position{low};
    const Vector2 excess{viewBounds_.size() - size};
    for (int axis{0}; axis < 2; ++axis) {
        if (Axis(excess, axis) > 0.0F) {
            // With a view 100 wide, content 40 wide and a pivot of 0.5, the excess is 60: the box
            // starts 30 further left and becomes 100 wide. Content centred in the view therefore
            // needs no correction, and the size is never below the view's.
            Axis(position, axis) -= Axis(excess, axis) * Axis(moving->pivot, axis);
            Axis(size, axis) = Axis(viewBounds_.size(), axis);
        }
    }
    contentBounds_ = Rect{position, size};
}

Rect ScrollRect::viewBounds() {
    UpdateBounds();
    return viewBounds_;
}

Rect ScrollRect::contentBounds() {
    UpdateBounds();
    return contentBounds_;
}

// Returns what must be added, after a move by delta, to bring the content back over the view. With
// the view at 0 to 100, content at 0 to 300 and a delta of 20, the low edge would land at 20, so
// the offset is -20. A zero delta measures the present overshoot. It reads the cached bounds, so
// they must be current.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
    Vector2 offset{};
    if (movementType == MovementType::Unrestricted) {
        return offset;
    }
    const bool axes[2]{horizontal, vertical};
    for (int axis{0}; axis < 2; ++axis) {
        if (!axes[axis]) {
            continue;
        }
        const float low{Axis(contentBounds_.min(), axis) + Axis(delta, axis)};
        const float high{Axis(contentBounds_.max(), axis) + Axis(delta, axis)};
        const float minOffset{Axis(viewBounds_.min(), axis) - low};
        const float maxOffset{Axis(viewBounds_.max(), axis) - high};
        // The small tolerance keeps rounding errors from counting as an overshoot, which would
        // keep the spring running.
        if (minOffset < -0.001F) {
            Axis(offset, axis) = minOffset;
        } else if (maxOffset > 0.001F) {
            Axis(offset, axis) = maxOffset;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* moving{content.get()};
    if (moving == nullptr) {
        return;
    }
    // A locked axis keeps its present position, whatever the caller worked out for it.
    if (!horizontal) {
        position.x = moving->anchoredPosition.x;
    }
    if (!vertical) {
        position.y = moving->anchoredPosition.y;
    }
    if (position != moving->anchoredPosition) {
        moving->anchoredPosition = position;
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    (void)eventData;
    // Stops a running glide before a drag takes over.
    velocity_ = Vector2{};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (!IsActive() || content.get() == nullptr) {
        return;
    }
    UpdateBounds();
    // From where the finger went down, so that the content stays under it
    // (the drag threshold is not lost).
    pointerStartLocal_ = Vector2{};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(View(), eventData.pressPosition, pointerStartLocal_);
    contentStartPosition_ = content->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || !IsActive() || content.get() == nullptr) {
        return;
    }
    Vector2 local{};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(View(), eventData.position, local)) {
        return;
    }
    UpdateBounds();
    // Measured from the start of the drag, not from the last event, so clamping and resistance
    // don't accumulate.
    Vector2 position{contentStartPosition_ + (local - pointerStartLocal_)};
    // Adding the offset puts the content exactly at the edge, which is the whole treatment for
    // Clamped. Elastic then gives part of the overshoot back: pulled 100 past the edge of a view
    // of 100, the offset is -100, and subtracting RubberDelta of -100 leaves the content about
    // 35.5 outside.
    const Vector2 offset{CalculateOffset(position - content->anchoredPosition)};
    position += offset;
    if (movementType == MovementType::Elastic) {
        for (int axis{0}; axis < 2; ++axis) {
            if (Axis(offset, axis) != 0.0F) {
                Axis(position, axis) -= RubberDelta(Axis(offset, axis), Axis(viewBounds_.size(), axis));
            }
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    (void)eventData;
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!IsActive() || content.get() == nullptr) {
        return;
    }
    UpdateBounds();
    Vector2 delta{eventData.scrollDelta};
    // Wheel up shows what is above: the content moves down.
    delta.y *= -1.0F;
    // On a single-axis view the stronger wheel direction drives that axis. A delta of (3, 1) on a
    // vertical view becomes (0, 3).
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) {
            delta.y = delta.x;
        }
        delta.x = 0.0F;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) {
            delta.x = delta.y;
        }
        delta.y = 0.0F;
    }
    Vector2 position{content->anchoredPosition + delta * scrollSensitivity};
    // Elastic content may leave the view here; LateUpdate springs it back.
    if (movementType == MovementType::Clamped) {
        position += CalculateOffset(position - content->anchoredPosition);
    }
    SetContentAnchoredPosition(position);
    scrolling_ = true;
}

// Clears the drag and the glide so that neither resumes when the object is enabled again.
void ScrollRect::OnDisable() {
    dragging_ = false;
    scrolling_ = false;
    velocity_ = Vector2{};
}

void ScrollRect::LateUpdate() {
    RectTransform* moving{content.get()};
    if (moving == nullptr) {
        return;
    }
    UpdateBounds();
    const float deltaTime{Time::unscaledDeltaTime()};
    Vector2 offset{CalculateOffset(Vector2{})};
    // The velocity and spring formulas divide by the frame time, so a frame of zero length moves
    // nothing.
    if (deltaTime > 0.0F) {
        if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
            Vector2 position{moving->anchoredPosition};
            for (int axis{0}; axis < 2; ++axis) {
                // While an elastic axis is outside its limits the spring replaces the glide.
                if (movementType == MovementType::Elastic && Axis(offset, axis) != 0.0F) {
                    float speed{Axis(velocity_, axis)};
                    // A wheel step since the last update makes this frame's spring three times
                    // slower, so the step isn't cancelled at once.
                    const float smoothTime{scrolling_ ? elasticity * 3.0F : elasticity};
                    Axis(position, axis) = SmoothDamp(Axis(moving->anchoredPosition, axis),
                                                      Axis(moving->anchoredPosition, axis) + Axis(offset, axis), speed,
                                                      smoothTime, deltaTime);
                    if (std::fabs(speed) < 1.0F) {
                        speed = 0.0F;
                    }
                    Axis(velocity_, axis) = speed;
                } else if (inertia) {
                    // The power makes the decay independent of the frame rate: at a rate of 0.135,
                    // a speed of 1000 falls to 135 after one second.
                    Axis(velocity_, axis) *= std::pow(decelerationRate, deltaTime);
                    // Decay alone never reaches zero, so speeds under 1 unit per second are cut
                    // off.
                    if (std::fabs(Axis(velocity_, axis)) < 1.0F) {
                        Axis(velocity_, axis) = 0.0F;
                    }
                    Axis(position, axis) += Axis(velocity_, axis) * deltaTime;
                } else {
                    // Without inertia a velocity set from code is discarded and does not move this
                    // axis.
                    Axis(velocity_, axis) = 0.0F;
                }
            }
            if (movementType == MovementType::Clamped) {
                offset = CalculateOffset(position - moving->anchoredPosition);
                position += offset;
            }
            SetContentAnchoredPosition(position);
        }
        // Tracks the drag speed for the glide after release. Blending, by 20% in a frame of 0.02
        // seconds, keeps one jerky frame from deciding it. This must run before prevPosition_ is
        // overwritten below.
        if (dragging_ && inertia) {
            const Vector2 newVelocity{(moving->anchoredPosition - prevPosition_) / deltaTime};
            velocity_ = Vector2::Lerp(velocity_, newVelocity, deltaTime * 10.0F);
        }
    }
    // The previous values are stored before the event is raised, so a move made by a listener is
    // noticed in the next update.
    if (viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ ||
        moving->anchoredPosition != prevPosition_) {
        prevViewBounds_ = viewBounds_;
        prevContentBounds_ = contentBounds_;
        prevPosition_ = moving->anchoredPosition;
        onValueChanged.Invoke(normalizedPosition());
    }
    scrolling_ = false;
}

float ScrollRect::NormalizedAxis(int axis) {
    UpdateBounds();
    const float contentSize{Axis(contentBounds_.size(), axis)};
    const float viewSize{Axis(viewBounds_.size(), axis)};
    const float contentMin{Axis(contentBounds_.min(), axis)};
    const float viewMin{Axis(viewBounds_.min(), axis)};
    // Nothing is hidden, so there is no range to divide by and only the two ends are reported.
    if (contentSize <= viewSize) {
        return viewMin > contentMin ? 1.0F : 0.0F;
    }
    // With the view at 0 to 100 and content at -50 to 250, this is 50 / 200 = 0.25.
    return (viewMin - contentMin) / (contentSize - viewSize);
}

float ScrollRect::horizontalNormalizedPosition() { return NormalizedAxis(0); }

float ScrollRect::verticalNormalizedPosition() { return NormalizedAxis(1); }

Vector2 ScrollRect::normalizedPosition() { return Vector2{NormalizedAxis(0), NormalizedAxis(1)}; }

void ScrollRect::SetNormalizedPosition(const Vector2& position) {
    SetNormalizedAxis(position.x, 0);
    SetNormalizedAxis(position.y, 1);
}

// The reverse of NormalizedAxis. For a value of 0.25, a view at 0 to 100 and content 300 long, the
// content's low edge belongs at -50, and the anchored position shifts by the distance from its
// present edge. The value isn't clamped, and a locked axis moves too.
void ScrollRect::SetNormalizedAxis(float value, int axis) {
    RectTransform* moving{content.get()};
    if (moving == nullptr) {
        return;
    }
    UpdateBounds();
    const float hiddenLength{Axis(contentBounds_.size(), axis) - Axis(viewBounds_.size(), axis)};
    const float contentMinPosition{Axis(viewBounds_.min(), axis) - value * hiddenLength};
    const float current{Axis(moving->anchoredPosition, axis)};
    const float next{current + contentMinPosition - Axis(contentBounds_.min(), axis)};
    // Tiny differences are ignored, so setting the same position again doesn't stop a glide. The
    // event follows from LateUpdate.
    if (std::fabs(current - next) > 0.01F) {
        Axis(moving->anchoredPosition, axis) = next;
        Axis(velocity_, axis) = 0.0F;
        UpdateBounds();
    }
}

}  // namespace engine
