#pragma once

#include <span>

#include "engine/render/Vector2.h"
#include "platform/qt/PixelTarget.h"

namespace platform {

// Draws antialiased polylines of any width straight into a premultiplied
// ARGB picture. QPainter's stroker takes a slow path for antialiased pens
// wider than one pixel (about 200 ms for forty 1,000-point traces); this is a
// scanline rasteriser that visits only the pixels a line covers.
//
// A polyline with at most as many points as the pixel columns it spans is
// drawn segment by segment. Each segment is walked along its major axis (x
// for a segment at most 45 degrees from horizontal, else y). At each pixel
// centre along that axis the line's cross-section on the other axis is a
// span of width * length / major extent pixels, and a pixel's coverage is how
// much of it the span overlaps. A segment owns the pixel centres in its
// half-open major-axis range, so consecutive segments of a trace partition
// its columns: no pixel is painted twice and translucent lines stay even at
// joints. Ends are butt caps.
//
// A denser trace (x never decreasing, more points than columns: seconds of
// samples on a narrow graph) costs what its pixels cost instead: its centre
// line's lowest and highest value are gathered per half pixel column, and
// each pixel column is painted once, as the vertical span a round pen at the
// column's centre covers over those extremes (half the pen width above and
// below the column's own, less for the half columns beside it). Its picture
// depends only on those extremes, not on how many points lie between them. Stateless apart from per-thread
// scratch buffers; any thread.
class LineRasterizer {
public:
    // `points` are in the target's pixels; `width` in pixels (widths below one
    // pixel draw one pixel wide with proportionally less alpha).
    static void DrawPolyline(const PixelTarget& target, std::span<const engine::Vector2> points, float width,
                             const PremultipliedColor& color);
    // The same, never taking the dense trace's column spans (for comparison).
    static void DrawSegments(const PixelTarget& target, std::span<const engine::Vector2> points, float width,
                             const PremultipliedColor& color);
    // Whether DrawPolyline paints these points as a dense trace.
    static bool IsDenseTrace(std::span<const engine::Vector2> points);
    // Paints points that IsDenseTrace accepts as a dense trace, without
    // checking them again (a caller painting one trace in several parts).
    static void DrawDenseTrace(const PixelTarget& target, std::span<const engine::Vector2> points, float width,
                               const PremultipliedColor& color);
};

}  // namespace platform
