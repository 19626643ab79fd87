#pragma once

#include <span>

#include "engine/render/Vector2.h"
#include "platform/qt/PixelTarget.h"

namespace platform {

// Draws antialiased polylines of any width straight into a premultiplied
// ARGB picture. QPainter's stroker takes a slow path for antialiased pens
// wider than one pixel (about 200 ms for forty 1,000-point traces); this is a
// scanline rasteriser that visits only the pixels a segment covers.
//
// Each segment is walked along its major axis (x for a segment at most 45
// degrees from horizontal, else y). At each pixel centre along that axis the
// line's cross-section on the other axis is a span of width * length / major
// extent pixels, and a pixel's coverage is how much of it the span overlaps.
// A segment owns the pixel centres in its half-open major-axis range, so
// consecutive segments of a trace partition its columns: no pixel is painted
// twice and translucent lines stay even at joints. Ends are butt caps.
// Stateless; any thread.
class LineRasterizer {
public:
    // `points` are in the target's pixels; `width` in pixels (widths below one
    // pixel draw one pixel wide with proportionally less alpha).
    static void DrawPolyline(const PixelTarget& target, std::span<const engine::Vector2> points, float width,
                             const PremultipliedColor& color);
};

}  // namespace platform
