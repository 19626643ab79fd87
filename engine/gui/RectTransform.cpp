/*
 * Computes where a GUI object lies from its anchors, pivot, offsets and its parent's rectangle,
 * and caches the components and children that the GUI's walks need. Geometry is not cached: rect()
 * asks the parent, which asks its own parent, up to the root, while the variants ending in In take
 * a known parent rectangle and avoid that climb. The cache is refreshed on demand when a stamp
 * built from the GUI's and the engine's structure counters differs from the stored one.
 */
#include "engine/gui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gui/AspectRatioFitter.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/ContentSizeFitter.h"
#include "engine/gui/Graphic.h"
#include "engine/gui/GuiStructure.h"
#include "engine/gui/ILayoutElement.h"
#include "engine/gui/LayoutGroup.h"
#include "engine/gui/Mask.h"

namespace engine {

namespace {

// Returns a reference, so the setters below can assign one axis of a field.
float& AxisOf(Vector2& v, RectTransform::Axis axis) { return axis == RectTransform::Axis::Horizontal ? v.x : v.y; }
float AxisOf(const Vector2& v, RectTransform::Axis axis) { return axis == RectTransform::Axis::Horizontal ? v.x : v.y; }

}  // namespace

// Creation, destruction and changes of parent or children are all reported, since each can outdate
// the companions cached by this object or by others.
RectTransform::RectTransform() { GuiStructure::Changed(); }

RectTransform::~RectTransform() { GuiStructure::Changed(); }

void RectTransform::OnParentChanged() { GuiStructure::Changed(); }

void RectTransform::OnChildrenChanged() { GuiStructure::Changed(); }

void RectTransform::SetAnchoredPosition3D(const Vector3& position) {
    anchoredPosition = Vector2{position.x, position.y};
    depth = position.z;
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::one() - pivot);
}

// Moves the lower-left corner and leaves offsetMax as it was. With size 100, pivot 0.5 and
// position 0, the offsets are -50 and 50; setting the minimum to -30 gives size 80 and position
// 10, so the maximum stays 10 + 40 = 50.
void RectTransform::SetOffsetMin(const Vector2& value) {
    const Vector2 offset{value - offsetMin()};
    sizeDelta -= offset;
    anchoredPosition += Vector2::Scale(offset, Vector2::one() - pivot);
}

void RectTransform::SetOffsetMax(const Vector2& value) {
    const Vector2 offset{value - offsetMax()};
    sizeDelta += offset;
    // Moving the pivot by its share of the growth keeps offsetMin in place.
    anchoredPosition += Vector2::Scale(offset, pivot);
}

void RectTransform::StretchToParent(float left, float right, float top, float bottom) {
    anchorMin = Vector2::zero();
    anchorMax = Vector2::one();
    // Either offset setter leaves the other corner alone, so the two calls do not disturb each
    // other. In a parent 200 wide, insets of 10 and 20 give a sizeDelta of -30 and a width of 170.
    SetOffsetMin(Vector2{left, bottom});
    SetOffsetMax(Vector2{-right, -top});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Vector2 parentSize{parentRect().size()};
    // Solves the size formula of RectIn for sizeDelta: a size of 150 in a parent 400 wide with
    // anchors 0.25 and 0.75 needs 150 - 200 = -50. The result holds for the parent's present size;
    // with anchors apart, a later resize of the parent changes this object too.
    AxisOf(sizeDelta, axis) = size - AxisOf(parentSize, axis) * (AxisOf(anchorMax, axis) - AxisOf(anchorMin, axis));
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const Axis axis{(edge == Edge::Left || edge == Edge::Right) ? Axis::Horizontal : Axis::Vertical};
    const bool fromEnd{edge == Edge::Right || edge == Edge::Top};
    const float anchor{fromEnd ? 1.0F : 0.0F};
    AxisOf(anchorMin, axis) = anchor;
    AxisOf(anchorMax, axis) = anchor;
    AxisOf(sizeDelta, axis) = size;
    const float pivotOnAxis{AxisOf(pivot, axis)};
    // The position is that of the pivot, so the part of the size between pivot and edge is added
    // to the inset. For the right edge, inset 10, size 100 and pivot 0.5 give -10 - 50 = -60,
    // which puts the right side at -10.
    AxisOf(anchoredPosition, axis) = fromEnd ? -inset - size * (1.0F - pivotOnAxis) : inset + size * pivotOnAxis;
}

void RectTransform::Rotate(const Vector3& eulerDegrees) {
    localEulerAngles = localEulerAngles + eulerDegrees;
    // Keep angles in 0..360 as an engine reports them, so long rotations stay precise.
    localEulerAngles.x = std::fmod(localEulerAngles.x + 360.0F, 360.0F);
    // fmod keeps the sign of its first argument, so 360 is added first: -30 becomes 330.
    localEulerAngles.y = std::fmod(localEulerAngles.y + 360.0F, 360.0F);
    localEulerAngles.z = std::fmod(localEulerAngles.z + 360.0F, 360.0F);
}

RectTransform* RectTransform::parent() const {
    const GameObject* up{gameObject().parent()};
    // A parent object without a rect transform ends the chain, and this object then counts as a
    // root.
    return up == nullptr ? nullptr : up->GetComponent<RectTransform>();
}

Rect RectTransform::parentRect() const {
    const RectTransform* up{parent()};
    return up == nullptr ? Rect{} : up->rect();
}

Rect RectTransform::rect() const { return RectIn(parentRect()); }

Rect RectTransform::RectIn(const Rect& outer) const {
    const Vector2 size{outer.width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                       outer.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    // The origin is the pivot: a width of 380 with pivot 0.5 runs from x = -190 to 190.
    return Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::localPosition() const { return LocalPositionIn(parentRect()); }

Vector2 RectTransform::LocalPositionIn(const Rect& outer) const {
    // The outer rectangle is relative to the parent's pivot, so its x and y must be added. A
    // parent 400 wide with pivot 0.5 starts at -200, and an anchor of 0.5 lands at 0.
    const Vector2 anchorLow{outer.x + outer.width * anchorMin.x, outer.y + outer.height * anchorMin.y};
    const Vector2 anchorHigh{outer.x + outer.width * anchorMax.x, outer.y + outer.height * anchorMax.y};
    const Vector2 reference{anchorLow.x + (anchorHigh.x - anchorLow.x) * pivot.x,
                            anchorLow.y + (anchorHigh.y - anchorLow.y) * pivot.y};
    return reference + anchoredPosition;
}

Affine2D RectTransform::LocalToParent() const { return LocalToParentIn(parentRect()); }

Affine2D RectTransform::LocalToParentIn(const Rect& outer) const {
    return Affine2D::TRS(LocalPositionIn(outer), localEulerAngles.z, Vector2{localScale.x, localScale.y});
}

Affine2D RectTransform::LocalToCanvas() const {
    Affine2D m{LocalToParent()};
    for (const RectTransform* up{parent()}; up != nullptr; up = up->parent()) {
        // The parent's transform goes on the left so that it acts after those already gathered;
        // swapping the factors would apply the outer moves first.
        m = up->LocalToParent() * m;
    }
    return m;
}

void RectTransform::GetWorldCorners(Vector2 (&corners)[4]) const {
    const Rect r{rect()};
    const Affine2D m{LocalToCanvas()};
    corners[0] = m.Apply(Vector2{r.xMin(), r.yMin()});
    corners[1] = m.Apply(Vector2{r.xMin(), r.yMax()});
    corners[2] = m.Apply(Vector2{r.xMax(), r.yMax()});
    corners[3] = m.Apply(Vector2{r.xMax(), r.yMin()});
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found{nullptr};
    for (const RectTransform* at{this}; at != nullptr; at = at->parent()) {
        if (Canvas * canvas{at->gameObject().GetComponent<Canvas>()}) {
            // The search goes on after a hit, so the outermost of nested canvases wins.
            found = canvas;
        }
    }
    return found;
}

Rect RectTransform::ScreenRect() const {
    // The corners' bounding box in canvas space, then the canvas scale with y
    // turned to point down; the second step keeps the box axis-aligned.
    const Rect bounds{LocalToCanvas().MapBounds(rect())};
    const Canvas* canvas{rootCanvas()};
    // Without a canvas the scale is 1 and the height 0, so y is merely negated.
    const float scale{canvas != nullptr ? canvas->scaleFactor() : 1.0F};
    const float screenHeight{canvas != nullptr ? canvas->pixelHeight() : 0.0F};
    // Turning y over swaps the vertical limits: with scale 2 and screen height 1080, canvas y from
    // 450 to 500 becomes 80 to 180, the old maximum giving the new top.
    return Rect::MinMax(bounds.xMin() * scale, screenHeight - bounds.yMax() * scale, bounds.xMax() * scale,
                        screenHeight - bounds.yMin() * scale);
}

namespace {

// The GUI's own counter and the engine's tree version together: either moving
// means the cached children or companions may be stale.
std::uint64_t StructureStamp() {
    const Engine* engine{Engine::TryCurrent()};
    // The multiplier keeps opposite changes of the two counters from cancelling: 3 and 5 stamp
    // differently from 4 and 4, though both plain sums are 8. Unsigned overflow simply wraps.
    return GuiStructure::version() * 0x9E3779B97F4A7C15ULL + (engine != nullptr ? engine->hierarchyVersion() : 0);
}

}  // namespace

// Refreshes the cache in place when it is stale, so a call after a structure change may rewrite
// the lists behind a reference obtained earlier. The pointers do not own their objects.
const RectTransform::Companions& RectTransform::companions() const {
    if (const std::uint64_t stamp{StructureStamp()}; companionsVersion_ != stamp) {
        RefreshCompanions(stamp);
    }
    return companions_;
}

void RectTransform::RefreshCompanions(std::uint64_t stamp) const {
    companionsVersion_ = stamp;
    Companions& c{companions_};
    c.graphic = nullptr;
    c.canvasGroup = nullptr;
    c.layoutGroup = nullptr;
    c.sizeFitter = nullptr;
    c.aspectFitter = nullptr;
    c.mask = nullptr;
    c.canvas = nullptr;
    // Clearing keeps the vectors' capacity for the refill.
    c.layoutSources.clear();
    c.children.clear();
    const GameObject& owner{gameObject()};
    for (int i{0}; i < owner.componentCount(); ++i) {
        Component* component{owner.GetComponentAt(i)};
        // The first component of each kind wins. The casts also accept derived classes, so a
        // RectMask2D fills the mask slot.
        if (c.graphic == nullptr) {
            c.graphic = dynamic_cast<Graphic*>(component);
        }
        if (c.canvasGroup == nullptr) {
            c.canvasGroup = dynamic_cast<CanvasGroup*>(component);
        }
        if (c.layoutGroup == nullptr) {
            c.layoutGroup = dynamic_cast<LayoutGroup*>(component);
        }
        if (c.sizeFitter == nullptr) {
            c.sizeFitter = dynamic_cast<ContentSizeFitter*>(component);
        }
        if (c.aspectFitter == nullptr) {
            c.aspectFitter = dynamic_cast<AspectRatioFitter*>(component);
        }
        if (c.mask == nullptr) {
            c.mask = dynamic_cast<Mask*>(component);
        }
        if (c.canvas == nullptr) {
            c.canvas = dynamic_cast<Canvas*>(component);
        }
        // Tested apart from the slots above: one component can be both the graphic and a layout
        // source, and all sources are kept because LayoutUtility weighs them by priority.
        if (auto* source{dynamic_cast<ILayoutElement*>(component)}) {
            c.layoutSources.push_back(source);
        }
    }
    for (GameObject* child : owner.children()) {
        // A child without a rect transform is left out, and its own children are not searched in
        // its place.
        if (auto* childRect{child->GetComponent<RectTransform>()}) {
            c.children.push_back(childRect);
        }
    }
}

}  // namespace engine
