/*
 * Computes how much of each pixel a rounded rectangle or its outline covers and blends a colour
 * into the picture by that share. Fill and Frame turn a box into shapes with Limited, which also
 * flattens the corner curve, and pass them to Paint as an outer shape and a hole. Paint goes row
 * by row: AddShapeToRow adds the outer spans and subtracts the inner ones through AddSpan, and
 * BlendRun then paints stretches of equal coverage. The scratch rows are shared by all calls and
 * must be all zero between rows, and a Shape only points at its corner, so it lasts until that
 * vector is filled again.
 */
#include "platform/qt/RoundedRectRasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

// Sub-rows of a row that crosses a curved corner.
constexpr int SubRows{32};
// Boxes reaching beyond this are not drawn, which keeps the later conversions of coordinates to
// int in range.
constexpr double Limit{1.0e7};
// How flat a piece of a corner's curve must be (QPainter's quarter pixel).
constexpr double FlatnessLimit{0.25};

// The length two intervals share, 0 when they are apart: 3 to 4 and 3.25 to 9 share 0.75.
double Overlap(double a0, double a1, double b0, double b1) {
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

void RoundedRectRasterizer::Flatten(double radiusX, double radiusY, std::vector<CornerPoint>& corner) {
    // The curve from the side to the top with QPainter's control points,
    // halved until each piece is flat within a quarter pixel, as its outline
    // mapper does before filling.
    struct Curve {
        double x1, y1, x2, y2, x3, y3, x4, y4;
    };
    constexpr double Kappa{0.5522847498};
    corner.clear();
    corner.push_back(CornerPoint{0.0, radiusY});
    // Ten slots are enough: a split lowers the level of both halves by one and adds one entry, so
    // the entry in slot k has a level of at most 9 - k, and level 0 is not split again.
    std::array<Curve, 10> stack{};
    std::array<int, 10> levels{};
    // Depth runs downwards from the top edge, so the curve starts at the side, at inset 0 and
    // depth radiusY. For radius 8 the inner control points are (0, 3.58) and (3.58, 0).
    stack[0] = Curve{0.0, radiusY, 0.0, radiusY * (1.0 - Kappa), radiusX * (1.0 - Kappa), 0.0, radiusX, 0.0};
    levels[0] = 9;
    int top{0};
    while (top >= 0) {
        Curve& b{stack[static_cast<std::size_t>(top)]};
        const double dy{b.y4 - b.y1};
        const double dx{b.x4 - b.x1};
        double length{std::fabs(dx) + std::fabs(dy)};
        double flatness{0.0};
        if (length > 1.0) {
            // Cross products with the chord: each is a control point's distance from the chord
            // times the chord's length. The quarter circle of radius 8 gives about 70.7 against a
            // limit of 0.25 * 16 = 4, so it is split.
            flatness =
                std::fabs(dx * (b.y1 - b.y2) - dy * (b.x1 - b.x2)) + std::fabs(dx * (b.y1 - b.y3) - dy * (b.x1 - b.x3));
        } else {
            // A chord this short gives no dependable direction, so the control points' distances
            // from the start point are summed instead.
            flatness =
                std::fabs(b.x1 - b.x2) + std::fabs(b.y1 - b.y2) + std::fabs(b.x1 - b.x3) + std::fabs(b.y1 - b.y3);
            length = 1.0;
        }
        if (flatness < FlatnessLimit * length || levels[static_cast<std::size_t>(top)] == 0) {
            // Only end points are added, since each piece starts where the one before it ended.
            corner.push_back(CornerPoint{b.x4, b.y4});
            --top;
            continue;
        }
        // De Casteljau: the first half goes on top of the stack.
        const double ax{(b.x1 + b.x2) * 0.5};
        const double ay{(b.y1 + b.y2) * 0.5};
        const double bx{(b.x2 + b.x3) * 0.5};
        const double by{(b.y2 + b.y3) * 0.5};
        const double cx{(b.x3 + b.x4) * 0.5};
        const double cy{(b.y3 + b.y4) * 0.5};
        const double abx{(ax + bx) * 0.5};
        const double aby{(ay + by) * 0.5};
        const double bcx{(bx + cx) * 0.5};
        const double bcy{(by + cy) * 0.5};
        const double mx{(abx + bcx) * 0.5};
        const double my{(aby + bcy) * 0.5};
        // Both halves are complete before the stack is written, because b refers to the slot that
        // second overwrites. With the first half on top, points come out from the side to the top,
        // in the order SpanAt searches them.
        const Curve first{b.x1, b.y1, ax, ay, abx, aby, mx, my};
        const Curve second{mx, my, bcx, bcy, cx, cy, b.x4, b.y4};
        const int level{levels[static_cast<std::size_t>(top)] - 1};
        stack[static_cast<std::size_t>(top)] = second;
        levels[static_cast<std::size_t>(top)] = level;
        ++top;
        stack[static_cast<std::size_t>(top)] = first;
        levels[static_cast<std::size_t>(top)] = level;
    }
}

RoundedRectRasterizer::Shape RoundedRectRasterizer::Limited(double left, double top, double right, double bottom,
                                                            double radiusX, double radiusY,
                                                            std::vector<CornerPoint>& corner) {
    Shape s;
    // Written as negated comparisons so that a NaN edge is refused too. The shape returned is then
    // not valid, and Paint draws nothing for it or cuts no hole.
    if (!(right > left) || !(bottom > top) || std::fabs(left) > Limit || std::fabs(top) > Limit ||
        std::fabs(right) > Limit || std::fabs(bottom) > Limit) {
        return s;
    }
    s.left = left;
    s.top = top;
    s.right = right;
    s.bottom = bottom;
    // Each axis is limited on its own: radius 12 in a box 40 wide and 10 high gives radiusX 12 and
    // radiusY 5.
    s.radiusX = std::clamp(radiusX, 0.0, (right - left) * 0.5);
    s.radiusY = std::clamp(radiusY, 0.0, (bottom - top) * 0.5);
    // A corner without extent on one axis is square, so both radii become 0 and corner stays null;
    // SpanAt reads the corner only when radiusY is above 0.
    if (s.radiusX <= 0.0 || s.radiusY <= 0.0) {
        s.radiusX = 0.0;
        s.radiusY = 0.0;
    } else {
        Flatten(s.radiusX, s.radiusY, corner);
        s.corner = &corner;
    }
    s.valid = true;
    return s;
}

bool RoundedRectRasterizer::SpanAt(const Shape& s, double y, double& from, double& to) {
    if (!s.valid || y < s.top || y > s.bottom) {
        return false;
    }
    double inset{0.0};
    if (s.radiusY > 0.0) {
        double d{0.0};
        if (y < s.top + s.radiusY) {
            // How far y has gone through the corner, from 0 where the side ends to 1 at the top or
            // bottom edge. With top 0 and radiusY 8, y = 2 gives d = 0.75 and a depth of 2.
            d = (s.top + s.radiusY - y) / s.radiusY;
        } else if (y > s.bottom - s.radiusY) {
            d = (y - (s.bottom - s.radiusY)) / s.radiusY;
        }
        if (d > 0.0) {
            // Depth below the corner's top; the pieces run from depth radiusY up to 0.
            const double depth{(1.0 - d) * s.radiusY};
            const std::vector<CornerPoint>& c{*s.corner};
            // The last point's inset, the full radiusX, stands if no piece matches.
            inset = c.back().inset;
            for (std::size_t i{1}; i < c.size(); ++i) {
                // Depths fall along the list, so the first end point at or above this depth closes
                // the piece that holds it. Between (inset 2, depth 3) and (inset 4, depth 1),
                // depth 2 gives t = 0.5 and inset 3. The test on span avoids dividing by zero on a
                // level piece.
                if (depth >= c[i].depth) {
                    const double span{c[i - 1].depth - c[i].depth};
                    const double t{span > 0.0 ? (depth - c[i].depth) / span : 0.0};
                    inset = c[i].inset + (c[i - 1].inset - c[i].inset) * t;
                    break;
                }
            }
        }
    }
    from = s.left + inset;
    to = s.right - inset;
    // False also where the two corners meet and leave no width, as at the top of a full circle.
    return to > from;
}

bool RoundedRectRasterizer::RowCrossesCorners(const Shape& s, double rowTop, double rowBottom) {
    if (!s.valid || s.radiusY <= 0.0) {
        return false;
    }
    return Overlap(rowTop, rowBottom, s.top, s.top + s.radiusY) > 0.0 ||
           Overlap(rowTop, rowBottom, s.bottom - s.radiusY, s.bottom) > 0.0;
}

// Adds a span to the row's scratch, clipped to the painted columns. With columnFrom_ 10 and weight
// 1, the span 12.25 to 15.5 puts 0.75 into edges_[2] and 0.5 into edges_[5], and adds 1 at
// runs_[3] and takes it off at runs_[5], so columns 13 and 14 are whole. Each index written must
// also be in events_ or be the end index, or Paint would not set it back to zero.
void RoundedRectRasterizer::AddSpan(double from, double to, double weight) {
    from = std::max(from, static_cast<double>(columnFrom_));
    to = std::min(to, static_cast<double>(columnTo_));
    if (!(to > from)) {
        return;
    }
    const auto first{static_cast<int>(std::floor(from))};
    const auto last{static_cast<int>(std::floor(to))};
    const auto w{static_cast<float>(weight)};
    const std::size_t a{static_cast<std::size_t>(first - columnFrom_)};
    events_.push_back(a);
    events_.push_back(a + 1);
    // A span within one pixel covers only its own width of it and has no whole run.
    if (first == last) {
        edges_[a] += static_cast<float>(weight * (to - from));
        return;
    }
    edges_[a] += static_cast<float>(weight * (first + 1 - from));
    const std::size_t b{static_cast<std::size_t>(last - columnFrom_)};
    // A span reaching the right limit has no partly covered pixel there; b is then the extra slot
    // past the last column.
    if (last < columnTo_) {
        edges_[b] += static_cast<float>(weight * (to - last));
        events_.push_back(b + 1);
    }
    events_.push_back(b);
    runs_[a + 1] += w;
    runs_[b] -= w;
}

void RoundedRectRasterizer::BlendRun(std::uint32_t* pixels, std::size_t count, const PremultipliedColor& color,
                                     float coverage) {
    // At or below half an 8-bit step there is nothing worth blending; this also drops small
    // remainders, negative ones included, left by adding and subtracting floats.
    if (count == 0 || coverage <= 0.5F / 255.0F) {
        return;
    }
    // Summed float weights can pass 1 slightly, which would push a channel beyond 255.
    coverage = std::min(coverage, 1.0F);
    // The colour is premultiplied, so coverage scales its alpha and its three colours alike.
    const auto channel = [coverage](float v) { return static_cast<std::uint32_t>(v * coverage * 255.0F + 0.5F); };
    const std::uint32_t sa{channel(color.a)};
    const std::uint32_t sr{channel(color.r)};
    const std::uint32_t sg{channel(color.g)};
    const std::uint32_t sb{channel(color.b)};
    // An opaque result replaces what was there, so the old pixels need not be read.
    if (sa >= 255U) {
        std::fill(pixels, pixels + count, (255U << 24U) | (sr << 16U) | (sg << 8U) | sb);
        return;
    }
    // Source over, the four channels in one 64-bit product (a channel to each 16 bits), rounded as QPainter
    // rounds.
    const std::uint32_t source{(sa << 24U) | (sr << 16U) | (sg << 8U) | sb};
    const std::uint64_t keep{255U - sa};
    constexpr std::uint64_t Lanes{0x00FF00FF00FF00FFULL};
    for (std::size_t i{0}; i < count; ++i) {
        const std::uint64_t p{pixels[i]};
        // Spreads the pixel over four 16-bit lanes: blue, red, green, alpha from the bottom. A
        // lane holds at most 255 * 255 + 128 = 65153, so nothing carries into its neighbour.
        std::uint64_t t{(((p & 0xFF00FF00ULL) << 24U) | (p & 0x00FF00FFULL)) * keep + 0x0080008000800080ULL};
        // Divides each lane by 255 with rounding: channel 200 with keep 127 is 25400, plus 128 is
        // 25528, plus its own upper byte 99 is 25627, and shifted down by 8 gives 100.
        t = ((t + ((t >> 8U) & Lanes)) >> 8U) & Lanes;
        // The sum cannot carry between channels as long as no colour channel of the source exceeds
        // its alpha: the kept part is at most 255 - sa.
        pixels[i] = source + static_cast<std::uint32_t>((t & 0x00FF00FFULL) | ((t >> 24U) & 0xFF00FF00ULL));
    }
}

// The sign is 1 for the outer shape and -1 for the hole, so both add up in the same scratch row. A
// shape that is not valid adds nothing, which is how a fill goes without a hole.
void RoundedRectRasterizer::AddShapeToRow(const Shape& s, int row, double sign) {
    if (!s.valid) {
        return;
    }
    const auto rowTop{static_cast<double>(row)};
    const double rowBottom{rowTop + 1.0};
    if (!RowCrossesCorners(s, rowTop, rowBottom)) {
        // The span is the same at every height of the row.
        const double weight{Overlap(rowTop, rowBottom, s.top, s.bottom)};
        if (weight > 0.0) {
            AddSpan(s.left, s.right, sign * weight);
        }
        return;
    }
    for (int j{0}; j < SubRows; ++j) {
        // Sub-rows are cut at the shape's own top and bottom, so each weighs just the height it
        // covers, 1/32 when whole.
        const double subTop{std::max(rowTop + static_cast<double>(j) / SubRows, s.top)};
        const double subBottom{std::min(rowTop + static_cast<double>(j + 1) / SubRows, s.bottom)};
        if (subBottom <= subTop) {
            continue;
        }
        double from{0.0};
        double to{0.0};
        if (SpanAt(s, (subTop + subBottom) * 0.5, from, to)) {
            AddSpan(from, to, sign * (subBottom - subTop));
        }
    }
}

void RoundedRectRasterizer::Paint(const PixelTarget& target, const Shape& outer, const Shape& inner,
                                  const PremultipliedColor& color, bool antialiased) {
    if (!target.IsValid() || !outer.valid || color.a <= 0.0F) {
        return;
    }
    const int clipLeft{std::max(0, target.clipLeft)};
    const int clipTop{std::max(0, target.clipTop)};
    const int clipRight{std::min(target.width, target.clipRight)};
    const int clipBottom{std::min(target.height, target.clipBottom)};
    // AddSpan clips to these two and counts its indexes from columnFrom_, so they are set before
    // any span is added. Rounding outwards keeps partly covered border pixels.
    columnFrom_ = std::max(clipLeft, static_cast<int>(std::floor(outer.left)));
    columnTo_ = std::min(clipRight, static_cast<int>(std::ceil(outer.right)));
    const int rowFrom{std::max(clipTop, static_cast<int>(std::floor(outer.top)))};
    const int rowTo{std::min(clipBottom, static_cast<int>(std::ceil(outer.bottom)))};
    if (columnTo_ <= columnFrom_ || rowTo <= rowFrom) {
        return;
    }
    const auto columns{static_cast<std::size_t>(columnTo_ - columnFrom_)};
    // One slot more than the columns, for runs that end at the right limit. The rows only grow;
    // old slots are zero already because each painted row clears what it used.
    if (edges_.size() < columns + 1) {
        edges_.resize(columns + 1, 0.0F);
        runs_.resize(columns + 1, 0.0F);
    }
    const bool opaque{color.a >= 1.0F};
    const std::uint32_t solid{(255U << 24U) | (static_cast<std::uint32_t>(color.r * 255.0F + 0.5F) << 16U) |
                              (static_cast<std::uint32_t>(color.g * 255.0F + 0.5F) << 8U) |
                              static_cast<std::uint32_t>(color.b * 255.0F + 0.5F)};
    for (int y{rowFrom}; y < rowTo; ++y) {
        std::uint32_t* row{target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride};
        if (!antialiased) {
            // Pixels whose centre lies inside the outer shape and outside the inner one; a centre on the
            // left or top edge is outside, one on the right or bottom edge inside, as QPainter takes them.
            const double centre{static_cast<double>(y) + 0.5};
            double from{0.0};
            double to{0.0};
            // SpanAt accepts a height exactly on the top edge, so that case is ruled out here, and
            // for the hole below.
            if (centre <= outer.top || !SpanAt(outer, centre, from, to)) {
                continue;
            }
            double innerFrom{0.0};
            double innerTo{0.0};
            const bool hole{inner.valid && centre > inner.top && SpanAt(inner, centre, innerFrom, innerTo)};
            // The first pixel whose centre is strictly right of the edge: from 2.5 gives 3, from
            // 2.4 gives 2. The end is exclusive and takes in a centre on the right edge: to 6.5
            // gives 7, so pixel 6 is painted.
            const int first{std::max(columnFrom_, static_cast<int>(std::floor(from - 0.5)) + 1)};
            const int end{std::min(columnTo_, static_cast<int>(std::floor(to - 0.5)) + 1)};
            for (int x{first}; x < end; ++x) {
                const double px{static_cast<double>(x) + 0.5};
                if (hole && px > innerFrom && px <= innerTo) {
                    continue;
                }
                if (opaque) {
                    row[x] = solid;
                } else {
                    BlendPixel(row[x], color, 1.0F);
                }
            }
            continue;
        }
        events_.clear();
        // The two ends of the row are always events, so the stretches below cover it without a gap
        // even if no span was added.
        events_.push_back(0);
        events_.push_back(columns);
        AddShapeToRow(outer, y, 1.0);
        AddShapeToRow(inner, y, -1.0);
        // Spans arrive in no fixed order and repeat columns; the loop below needs each column
        // once, rising.
        std::sort(events_.begin(), events_.end());
        events_.erase(std::unique(events_.begin(), events_.end()), events_.end());
        // Between two columns where a span starts or ends, every pixel has the same coverage.
        std::uint32_t* const start{row + columnFrom_};
        float run{0.0F};
        for (std::size_t k{0}; k + 1 < events_.size(); ++k) {
            const std::size_t i{events_[k]};
            const std::size_t next{events_[k + 1]};
            // Adding up the differences gives the coverage of whole pixels from here on. In
            // AddSpan's example run is 0 at index 2, 1 from index 3, and 0 again at index 5, where
            // only the edge share of 0.5 is left.
            run += runs_[i];
            const float edge{edges_[i]};
            runs_[i] = 0.0F;
            edges_[i] = 0.0F;
            if (edge != 0.0F) {
                BlendRun(start + i, 1, color, run + edge);
                BlendRun(start + i + 1, next - i - 1, color, run);
            } else {
                BlendRun(start + i, next - i, color, run);
            }
        }
        // The loop stops before the end index, so the slot that runs to the right limit write to
        // is cleared here.
        runs_[columns] = 0.0F;
        edges_[columns] = 0.0F;
    }
}

void RoundedRectRasterizer::Fill(const PixelTarget& target, const RoundedBox& box, const PremultipliedColor& color,
                                 bool antialiased) {
    // The empty Shape is not valid, so nothing is cut out.
    Paint(target, Limited(box.left, box.top, box.right, box.bottom, box.radius, box.radius, outerCorner_), Shape{},
          color, antialiased);
}

void RoundedRectRasterizer::Frame(const PixelTarget& target, const RoundedBox& box, double lineWidth,
                                  const PremultipliedColor& color, bool antialiased) {
    const double half{lineWidth * 0.5};
    // The line's middle: the box inset by half the line, its radius less half a line.
    const Shape middle{Limited(box.left + half, box.top + half, box.right - half, box.bottom - half,
                               std::max(0.0, box.radius - half), std::max(0.0, box.radius - half), innerCorner_)};
    if (!middle.valid || lineWidth <= 0.0) {
        Fill(target, box, color, antialiased);
        return;
    }
    // A radius of at most half the line leaves the middle square, and the outer edge then gets
    // square corners too instead of a radius of half a line.
    const bool round{middle.radiusX > 0.0};
    const Shape outer{Limited(box.left, box.top, box.right, box.bottom, round ? middle.radiusX + half : 0.0,
                              round ? middle.radiusY + half : 0.0, outerCorner_)};
    // This refills innerCorner_, which ends the use of middle's corner points; only its radii are
    // read from here on. The outer shape needs its own vector because Paint reads both corners.
    // When the line takes up half the width or height, the inner box is empty and not valid, so
    // the whole box is painted.
    const Shape inner{Limited(box.left + lineWidth, box.top + lineWidth, box.right - lineWidth, box.bottom - lineWidth,
                              std::max(0.0, middle.radiusX - half), std::max(0.0, middle.radiusY - half),
                              innerCorner_)};
    Paint(target, outer, inner, color, antialiased);
}

}  // namespace platform
