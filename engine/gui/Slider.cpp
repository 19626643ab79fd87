/*
 * Holds a clamped value and shows it by moving the anchors of a fill and a handle. Pointer input
 * is mapped to a 0 to 1 position along the clickable area, then to the value range, and ends in
 * Set, which stores, redraws and notifies. LateUpdate redraws as well, without notifying.
 */
#include "engine/gui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/gui/Image.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/RectTransformUtility.h"

namespace engine {

// The limits may be given in either order, while std::clamp needs the lower one first.
float Slider::ClampValue(float v) const {
    const float low{std::min(minValue, maxValue)};
    const float high{std::max(minValue, maxValue)};
    float clamped{std::clamp(v, low, high)};
    if (wholeNumbers) {
        clamped = std::round(clamped);
    }
    return clamped;
}

// Clamped again on reading, because the public limits can change after the value was stored.
float Slider::value() const { return ClampValue(value_); }

float Slider::normalizedValue() const {
    if (minValue == maxValue) {
        return 0.0F;
    }
    // Also works with swapped limits: from 10 to 0, a value of 7 gives -3 / -10 = 0.3.
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0F, 1.0F);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(normalized, 0.0F, 1.0F));
}

void Slider::Set(float v, bool notify) {
    const float next{ClampValue(v)};
    // An unchanged value raises no event, so a listener that sets the same value again doesn't
    // loop.
    if (next == value_) {
        return;
    }
    value_ = next;
    UpdateVisuals();
    if (notify) {
        onValueChanged.Invoke(next);
    }
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Fits the value to the range without raising the event.
    value_ = ClampValue(value_);
    UpdateVisuals();
}

void Slider::LateUpdate() {
    Selectable::LateUpdate();
    // The range may have been changed by scene code since the last change of value.
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float normalized{normalizedValue()};
    const int a{axis()};
    if (RectTransform * fill{fillRect.get()}) {
        auto* image{fill->gameObject().GetComponent<Image>()};
        // A filled image shows the amount itself, so its anchors stay untouched.
        if (image != nullptr && image->type == Image::Type::Filled) {
            image->fillAmount = normalized;
        } else {
            Vector2 low{Vector2::zero()};
            Vector2 high{Vector2::one()};
            // At 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed.
            if (reversed()) {
                (a == 0 ? low.x : low.y) = 1.0F - normalized;
            } else {
                (a == 0 ? high.x : high.y) = normalized;
            }
            fill->anchorMin = low;
            fill->anchorMax = high;
        }
    }
    if (RectTransform * handle{handleRect.get()}) {
        Vector2 low{Vector2::zero()};
        Vector2 high{Vector2::one()};
        // Both anchors meet at the value along the slider and stretch fully across it.
        const float at{reversed() ? 1.0F - normalized : normalized};
        (a == 0 ? low.x : low.y) = at;
        (a == 0 ? high.x : high.y) = at;
        handle->anchorMin = low;
        handle->anchorMax = high;
    }
}

// Prefers the parent of the handle, then of the fill, because their anchors are fractions of that
// parent's rectangle. The slider's own rectangle is the last resort.
RectTransform* Slider::ClickRect() const {
    if (const RectTransform * handle{handleRect.get()}) {
        if (RectTransform * area{handle->parent()}) {
            return area;
        }
    }
    if (const RectTransform * fill{fillRect.get()}) {
        if (RectTransform * area{fill->parent()}) {
            return area;
        }
    }
    return &rectTransform();
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    RectTransform* area{ClickRect()};
    Vector2 local{};
    if (area == nullptr ||
        !RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position, local)) {
        return;
    }
    const Rect r{area->rect()};
    const int a{axis()};
    const float length{a == 0 ? r.width : r.height};
    if (length <= 0.0F) {
        return;
    }
    local -= offset_;
    // With the area starting at -100, a length of 200 and a local position of 50, this is 150 /
    // 200 = 0.75, or 0.25 when reversed.
    float normalized{std::clamp(((a == 0 ? local.x - r.x : local.y - r.y)) / length, 0.0F, 1.0F)};
    if (reversed()) {
        normalized = 1.0F - normalized;
    }
    SetNormalizedValue(normalized);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (!IsActive() || !IsInteractable()) {
        return;
    }
    // A press on the handle keeps the handle where it was grabbed; a press
    // beside it jumps there.
    offset_ = Vector2{};
    if (RectTransform * handle{handleRect.get()};
        handle != nullptr && RectTransformUtility::RectangleContainsScreenPoint(*handle, eventData.position)) {
        Vector2 inHandle{};
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, eventData.position, inHandle)) {
            // The grab distance from the handle's centre, which UpdateDrag subtracts so the handle
            // doesn't jump to the pointer.
            offset_ = inHandle - handle->rect().center();
        }
        // A press on the handle alone leaves the value as it was.
        return;
    }
    UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (IsActive() && IsInteractable()) {
        UpdateDrag(eventData);
    }
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

}  // namespace engine
