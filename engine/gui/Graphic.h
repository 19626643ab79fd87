#pragma once

#include "engine/gui/GraphicDrawContext.h"
#include "engine/gui/UIBehaviour.h"
#include "engine/render/Color.h"
#include "engine/render/Vector2.h"

namespace engine {

// Base of everything the GUI draws (text, image, line, mesh). A graphic is
// drawn where its rect transform is, in tree order (later siblings on top),
// with its colour times the alpha of the opacity groups above it. A raycast
// target catches the pointer inside its rectangle. Main thread only.
class Graphic : public UIBehaviour {
public:
    Color color{Color::white};
    bool raycastTarget{true};

    // An alpha of the graphic's own drawing that leaves `color` alone (a
    // toggle's check mark fades through it).
    float rendererAlpha() const { return rendererAlpha_; }
    void SetRendererAlpha(float alpha) { rendererAlpha_ = alpha; }
    // A colour multiplied into `color` by a control showing its state
    // (pressed, not interactable).
    const Color& stateTint() const { return stateTint_; }
    void SetStateTint(const Color& tint) { stateTint_ = tint; }

    // The colour to draw with: color × state tint, alpha × groups × renderer alpha.
    Color DrawColor(float groupAlpha) const;

    // Adds the graphic to the draw list.
    virtual void Populate(GraphicDrawContext& context) = 0;
    // Whether everything the graphic draws lies inside its rectangle (so it
    // can be skipped when the rectangle is clipped away).
    virtual bool boundedByRect() const { return true; }
    // Whether a point of the graphic's own space hits it (inside `rect`).
    virtual bool HitTest(const Vector2& localPoint, const Rect& rect) const;

private:
    float rendererAlpha_{1.0F};
    Color stateTint_{Color::white};
};

}  // namespace engine
