/*
 * Compares RoundedRectRasterizer with QPainter by drawing the same rounded rects with both and
 * measuring how far the pixels differ. Each case starts from two equal backdrops: QPainter draws
 * on one, the rasterizer writes straight into the memory of the other through a PixelTarget, and
 * Compare sums up the difference. The cases run with and without antialiasing, each with its own
 * tolerance. A second test checks that the target's clip is kept to the pixel.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/qt/RoundedRectRasterizer.h"

namespace platform {
namespace {

constexpr int Width{160};
constexpr int Height{110};
const QRgb Backdrop{qRgb(20, 30, 50)};

// The largest difference in a single channel, the number of pixels that differ at all, and the
// first pixel, as "x,y", that showed the largest.
struct Difference {
    int largest{0};
    int pixels{0};
    std::string where;
};

// Both images must have the same size, as the loops follow that of `a`. A pixel counts by its
// worst channel: (20, 30, 50) against (20, 36, 47) is 6.
Difference Compare(const QImage& a, const QImage& b) {
    Difference d;
    for (int y{0}; y < a.height(); ++y) {
        for (int x{0}; x < a.width(); ++x) {
            const QRgb p{a.pixel(x, y)};
            const QRgb q{b.pixel(x, y)};
            const int most{std::max({std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                                     std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))})};
            if (most > 0) {
                ++d.pixels;
            }
            if (most > d.largest) {
                d.largest = most;
                d.where = std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return d;
}

// The target points into the image's own memory, so the image must outlive it and have 32-bit
// pixels. The row step is counted in pixels, not bytes: 640 bytes a row are 160. The last four
// values set the clip to the whole image.
PixelTarget TargetOf(QImage& image) {
    return PixelTarget{reinterpret_cast<std::uint32_t*>(image.bits()),
                       image.width(),
                       image.height(),
                       static_cast<int>(image.bytesPerLine() / 4),
                       0,
                       0,
                       image.width(),
                       image.height()};
}

// Colour channels are scaled by alpha, as the image's format stores them: white with alpha 96
// becomes about 0.376 in all four.
PremultipliedColor Premultiplied(const QColor& c) {
    const auto a{static_cast<float>(c.alphaF())};
    return PremultipliedColor{static_cast<float>(c.redF()) * a, static_cast<float>(c.greenF()) * a,
                              static_cast<float>(c.blueF()) * a, a};
}

QImage Blank() {
    QImage image{Width, Height, QImage::Format_ARGB32_Premultiplied};
    image.fill(Backdrop);
    return image;
}

// Odd sizes, edges between pixels, radii from none to more than half the short side (elliptic corners), opaque
// and translucent colours; frames of lines wider than a pixel (thinner ones QPainter draws with a stroker of
// its own) with radii of at least the line's width.
struct Case {
    const char* name;
    // The outer bounds, for a frame too: its line lies wholly inside them.
    QRectF rect;
    double radius;
    double lineWidth;  // 0: filled
    QColor color;
};

const Case Cases[]{
    {"filled, whole pixels", QRectF{10, 10, 101, 61}, 12.0, 0.0, QColor{230, 200, 90}},
    {"filled, fractional edges", QRectF{10.3, 9.6, 100.45, 60.7}, 7.5, 0.0, QColor{230, 200, 90}},
    {"filled, small radius", QRectF{20.5, 15.25, 37.0, 23.0}, 1.5, 0.0, QColor{90, 200, 255}},
    {"filled, pill", QRectF{12.2, 30.7, 131.0, 27.3}, 13.65, 0.0, QColor{255, 255, 255}},
    {"filled, radius past the short side", QRectF{8.5, 20.5, 141.0, 19.0}, 30.0, 0.0, QColor{255, 120, 40}},
    {"filled, translucent", QRectF{15.7, 12.1, 90.9, 80.3}, 21.0, 0.0, QColor{255, 255, 255, 96}},
    {"filled, no radius", QRectF{30.25, 40.75, 55.5, 30.5}, 0.0, 0.0, QColor{120, 255, 120}},
    {"frame, one and a half pixels", QRectF{10, 10, 101, 61}, 12.0, 1.5, QColor{230, 200, 90}},
    {"frame, fractional", QRectF{10.4, 11.3, 99.7, 70.2}, 9.0, 2.5, QColor{90, 200, 255}},
    {"frame, thick", QRectF{20.5, 15.5, 80.0, 50.0}, 9.0, 8.0, QColor{255, 255, 255}},
    {"frame, translucent pill", QRectF{12.6, 30.1, 131.0, 31.0}, 15.5, 3.0, QColor{255, 255, 255, 128}},
};

TEST(RoundedRectRasterizerTest, MatchesQPaintersPicture) {
    // One rasterizer draws all the cases, so anything it kept from one shape would show up in the
    // next.
    RoundedRectRasterizer rasterizer;
    for (const bool antialiased : {true, false}) {
        for (const Case& c : Cases) {
            SCOPED_TRACE(std::string{c.name} + (antialiased ? ", antialiased" : ", aliased"));
            QImage expected{Blank()};
            {
                // The painter has a block of its own, so that it is done with the image before the
                // comparison reads it.
                QPainter painter{&expected};
                painter.setRenderHint(QPainter::Antialiasing, antialiased);
                if (c.lineWidth > 0.0) {
                    // QPainter centres the pen on the path, so the path moves in by half the line
                    // for the outer edge to fall on the rect. With radius 12 and a line of 1.5 it
                    // moves in by 0.75 and its radius is 11.25.
                    const double half{c.lineWidth * 0.5};
                    QPen pen{c.color, c.lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin};
                    painter.setPen(pen);
                    painter.setBrush(Qt::NoBrush);
                    const double r{std::max(0.0, c.radius - half)};
                    painter.drawRoundedRect(c.rect.adjusted(half, half, -half, -half), r, r);
                } else {
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(c.color);
                    // QPainter limits each radius to half the side: for the 141 x 19 rect, a
                    // radius of 30 stays 30 across but becomes 9.5 down, which gives the elliptic
                    // corners.
                    painter.drawRoundedRect(c.rect, c.radius, c.radius);
                }
            }
            QImage drawn{Blank()};
            const RoundedBox box{c.rect.left(), c.rect.top(), c.rect.right(), c.rect.bottom(), c.radius};
            if (c.lineWidth > 0.0) {
                rasterizer.Frame(TargetOf(drawn), box, c.lineWidth, Premultiplied(c.color), antialiased);
            } else {
                rasterizer.Fill(TargetOf(drawn), box, Premultiplied(c.color), antialiased);
            }
            const Difference d{Compare(drawn, expected)};
            // Antialiased pictures are judged by the largest difference, aliased ones by the
            // number of pixels: without antialiasing a pixel is either painted or not, so a single
            // one falling the other way already differs by the full colour.
            if (antialiased) {
                // A fill's corners are QPainter's own straight pieces; an outline's are the shape less its inset,
                // where QPainter strokes offset curves, a little inside them.
                EXPECT_LE(d.largest, c.lineWidth > 0.0 ? 24 : 6)
                    << "at " << d.where << ", " << d.pixels << " pixels differ";
            } else {
                // Pixel centres on a curve may fall either way.
                EXPECT_LE(d.pixels, 12) << "largest at " << d.where;
            }
        }
    }
}

TEST(RoundedRectRasterizerTest, PaintsOnlyInsideTheClip) {
    QImage drawn{Blank()};
    PixelTarget target{TargetOf(drawn)};
    // Right and bottom are exclusive: columns 40 to 89 and rows 30 to 59 may be painted.
    target.clipLeft = 40;
    target.clipTop = 30;
    target.clipRight = 90;
    target.clipBottom = 60;
    RoundedRectRasterizer rasterizer;
    // The corners end at x = 30.5 on the left and y = 80.5 at the bottom, so the clip lies wholly
    // in the solid part of the box and its pixels must be fully white.
    rasterizer.Fill(target, RoundedBox{10.5, 10.5, 150.5, 100.5, 20.0}, PremultipliedColor{1.0F, 1.0F, 1.0F, 1.0F},
                    true);
    for (int y{0}; y < Height; ++y) {
        for (int x{0}; x < Width; ++x) {
            const bool inside{x >= 40 && x < 90 && y >= 30 && y < 60};
            ASSERT_EQ(drawn.pixel(x, y), inside ? qRgb(255, 255, 255) : Backdrop) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace platform
