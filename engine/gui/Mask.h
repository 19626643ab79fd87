#pragma once

#include "engine/gui/UIBehaviour.h"

namespace engine {

// Clips the drawing of its object's children to its rectangle (the bounding
// box on screen when rotated), and keeps the pointer from hitting children
// outside it. The viewport of a scroll view carries one. The object's own
// graphic is drawn only when showMaskGraphic is set.
class Mask : public UIBehaviour {
public:
    bool showMaskGraphic{true};
};

// A rectangular clip that leaves the object's own graphic drawn as usual.
class RectMask2D final : public Mask {
public:
    RectMask2D() { showMaskGraphic = true; }
};

}  // namespace engine
