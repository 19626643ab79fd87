#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Affine2D.h"
#include "engine/render/Rect.h"
#include "engine/render/Vector2.h"
#include "engine/render/Vector3.h"

namespace engine {

class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class AspectRatioFitter;
class Graphic;
class LayoutGroup;
class ILayoutElement;
class Mask;

// The position, size, anchors, pivot, scale, rotation and depth of a GUI
// object within its parent's rectangle. Canvas units have y pointing up; a
// root canvas spans the screen divided by its scale factor.
//
// The rectangle: the anchors are fractions of the parent's rectangle; the
// object's size is the distance between its anchors plus sizeDelta, and its
// pivot sits at the anchors' reference point (the anchors interpolated by the
// pivot) plus anchoredPosition. rect() is relative to the pivot.
//
// Layout groups and fitters overwrite these fields of the objects they drive
// every frame. Main thread only; owned by its game object.
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform();
    ~RectTransform() override;

    Vector2 anchorMin{0.5F, 0.5F};
    Vector2 anchorMax{0.5F, 0.5F};
    Vector2 pivot{0.5F, 0.5F};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100.0F, 100.0F};
    Vector3 localScale{1.0F, 1.0F, 1.0F};
    // Degrees; only the rotation about z (the screen's normal) turns the drawing.
    Vector3 localEulerAngles{};
    // The z of the anchored position: carried along, never reorders drawing
    // (sibling order does).
    float depth{0.0F};

    Vector3 anchoredPosition3D() const { return Vector3{anchoredPosition.x, anchoredPosition.y, depth}; }
    void SetAnchoredPosition3D(const Vector3& position);
    // The lower-left corner relative to the lower-left anchor, and the
    // upper-right corner relative to the upper-right anchor.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(const Vector2& value);
    void SetOffsetMax(const Vector2& value);
    // Stretches to the parent's rectangle with the given insets (all zero: fills it).
    void StretchToParent(float left = 0.0F, float right = 0.0F, float top = 0.0F, float bottom = 0.0F);
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    void Rotate(const Vector3& eulerDegrees);

    // The rectangle in the object's own space (relative to its pivot).
    Rect rect() const;
    // The same for a given parent rectangle (the frame's walks pass it down).
    Rect RectIn(const Rect& parentRect) const;
    Vector2 LocalPositionIn(const Rect& parentRect) const;
    Affine2D LocalToParentIn(const Rect& parentRect) const;
    // The parent's rectangle in the parent's own space (zero at a root).
    Rect parentRect() const;
    // The pivot's position in the parent's space.
    Vector2 localPosition() const;
    Affine2D LocalToParent() const;
    // Own space to the space of the root canvas (bottom-left origin).
    Affine2D LocalToCanvas() const;
    // Corners in canvas space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector2 (&corners)[4]) const;
    // The bounding box of the corners on the screen, in device pixels (origin
    // top-left, y down), as the last frame's canvas scale places it.
    Rect ScreenRect() const;
    // The parent's rect transform, or nullptr at a root.
    RectTransform* parent() const;
    // The root canvas this object is drawn by, or nullptr.
    Canvas* rootCanvas() const;

    // Cached companions, refreshed when the GUI structure or the engine's tree
    // changed (see GuiStructure). The frame's walks use these instead of
    // component lookups.
    struct Companions {
        Graphic* graphic{nullptr};
        CanvasGroup* canvasGroup{nullptr};
        LayoutGroup* layoutGroup{nullptr};
        ContentSizeFitter* sizeFitter{nullptr};
        AspectRatioFitter* aspectFitter{nullptr};
        Mask* mask{nullptr};
        Canvas* canvas{nullptr};
        std::vector<ILayoutElement*> layoutSources;
        std::vector<RectTransform*> children;  // every child that has a rect transform, in sibling order
    };
    const Companions& companions() const;

    // Where the last draw pass put the object (canvas space), for hit tests
    // against what is on screen. `stamp` tells which pass wrote it.
    struct DrawnPlacement {
        Rect rect{};
        Affine2D localToCanvas{};
        std::uint64_t stamp{0};
    };
    const DrawnPlacement& drawn() const { return drawn_; }
    void SetDrawn(const Rect& rect, const Affine2D& localToCanvas, std::uint64_t stamp) {
        drawn_ = DrawnPlacement{rect, localToCanvas, stamp};
    }

protected:
    void OnParentChanged() override;
    void OnChildrenChanged() override;

private:
    void RefreshCompanions(std::uint64_t stamp) const;

    mutable Companions companions_;
    mutable std::uint64_t companionsVersion_{0};
    DrawnPlacement drawn_{};
};

}  // namespace engine
