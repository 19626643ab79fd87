#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/qt/PixelTarget.h"

namespace platform {

// A rectangle with rounded corners in a target's pixels (edges anywhere, not
// only on whole pixels). Each corner radius is limited to half the width and
// half the height on its own, as QPainter limits them, so a radius larger
// than a short side gives elliptic corners; zero gives square ones.
struct RoundedBox {
    double left{0.0};
    double top{0.0};
    double right{0.0};
    double bottom{0.0};
    double radius{0.0};
};

// Fills rounded rectangles and draws their outlines straight into a
// premultiplied ARGB picture. QPainter fills a rounded rectangle as a path:
// each fill allocates and hands its spans to a thread pool, which for the
// panels and buttons of a screen costs more than the pixels do.
//
// A pixel's coverage is the share of its area inside the shape. Rows that
// cross no curved corner take it exactly from the edges; rows that do are cut
// into sub-rows, each taking the shape's exact horizontal span at its middle.
// Spans go into a difference row, so a row costs its edge pixels plus one pass
// over its columns. An outline is the shape less the one inset by the line
// width, as QPainter's stroke of the line's middle gives: an outer radius one
// half line past the middle's, an inner one half a line inside it. Without
// antialiasing, a pixel is painted when its centre lies inside. Main thread
// only (the scratch rows are the rasteriser's own).
class RoundedRectRasterizer {
public:
    void Fill(const PixelTarget& target, const RoundedBox& box, const PremultipliedColor& color, bool antialiased);
    // The outline of `box` drawn `lineWidth` pixels wide inside it; a line at
    // least half the box wide fills it.
    void Frame(const PixelTarget& target, const RoundedBox& box, double lineWidth, const PremultipliedColor& color,
               bool antialiased);

private:
    // A point of a corner's boundary: how far it lies inside the box's side
    // and below (or above) its top (or bottom).
    struct CornerPoint {
        double inset{0.0};
        double depth{0.0};
    };
    // A box with its radii limited per axis, and the boundary of its top-left
    // corner from the side (depth radiusY) to the top (depth 0), as straight
    // pieces; the other corners are its mirror images.
    struct Shape {
        double left{0.0};
        double top{0.0};
        double right{0.0};
        double bottom{0.0};
        double radiusX{0.0};
        double radiusY{0.0};
        bool valid{false};
        std::vector<CornerPoint>* corner{nullptr};
    };

    static Shape Limited(double left, double top, double right, double bottom, double radiusX, double radiusY,
                         std::vector<CornerPoint>& corner);
    // A quarter ellipse as QPainter draws it: a cubic curve flattened into
    // straight pieces.
    static void Flatten(double radiusX, double radiusY, std::vector<CornerPoint>& corner);
    // The horizontal span of a shape at height y (false when y is outside).
    static bool SpanAt(const Shape& s, double y, double& from, double& to);
    static bool RowCrossesCorners(const Shape& s, double rowTop, double rowBottom);
    void Paint(const PixelTarget& target, const Shape& outer, const Shape& inner, const PremultipliedColor& color,
               bool antialiased);
    void AddSpan(double from, double to, double weight);
    void AddShapeToRow(const Shape& s, int row, double sign);
    // Blends `color` at one coverage over a run of pixels.
    static void BlendRun(std::uint32_t* pixels, std::size_t count, const PremultipliedColor& color, float coverage);

    int columnFrom_{0};
    int columnTo_{0};
    // Per column of a row: the coverage of partly covered pixels, and the
    // difference row of the wholly covered runs.
    std::vector<float> edges_;
    std::vector<float> runs_;
    // The columns of a row where a span starts or ends (runs_ and edges_
    // are zero everywhere else, and set back to zero as the row is painted).
    std::vector<std::size_t> events_;
    std::vector<CornerPoint> outerCorner_;
    std::vector<CornerPoint> innerCorner_;
};

}  // namespace platform
