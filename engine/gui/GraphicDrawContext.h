#pragma once

#include "engine/render/Affine2D.h"
#include "engine/render/DrawCommand.h"
#include "engine/render/DrawList.h"
#include "engine/render/Rect.h"

namespace engine {

class GuiSystem;

// What a graphic needs to add itself to the frame's draw list: the list, its
// own rectangle, the transform from its space to device pixels, the alpha of
// the opacity groups above it and the canvas scale (canvas units to pixels).
struct GraphicDrawContext {
    DrawList& list;
    GuiSystem& gui;
    Rect rect{};
    Affine2D localToDevice{};
    float alpha{1.0F};
    float scaleFactor{1.0F};

    // A rectangle of the graphic's space as the draw list takes it: the device
    // rectangle before rotation and the rotation about its centre.
    void Place(const Rect& local, Rect& deviceRect, Rotation2D& rotation) const;
    // The bounding box on screen of a rectangle of the graphic's space.
    Rect DeviceBounds(const Rect& local) const;
    // The uniform scale from local units to device pixels (for line widths and font sizes).
    float LocalToDeviceScale() const;
};

}  // namespace engine
