#pragma once

#include <QBrush>
#include <QPen>
#include <QPointF>
#include <QRgb>
#include <array>
#include <cstdint>

namespace platform {

// The pens and brushes a renderer paints with, kept and handed out again.
// Making a QPen or QBrush allocates, and a frame uses the same few colours
// again and again, so a steady frame finds every one it needs here. A tool
// the painter still holds is never changed; the least recently used one is
// replaced once a kind is full. Main thread only.
class PaintTools {
public:
    static constexpr std::size_t Capacity{48};

    const QPen& Pen(QRgb color, qreal width, Qt::PenCapStyle cap, Qt::PenJoinStyle join, bool cosmetic);
    const QBrush& SolidBrush(QRgb color);
    // A two-stop linear gradient from `from` to `to` (painter coordinates).
    const QBrush& LinearGradient(const QPointF& from, const QPointF& to, QRgb fromColor, QRgb toColor);

private:
    struct PenEntry {
        QRgb color{0};
        qreal width{0.0};
        Qt::PenCapStyle cap{Qt::SquareCap};
        Qt::PenJoinStyle join{Qt::BevelJoin};
        bool cosmetic{false};
        std::uint64_t used{0};
        QPen pen;
    };
    struct BrushEntry {
        QRgb color{0};
        QRgb color2{0};
        QPointF from;
        QPointF to;
        bool gradient{false};
        std::uint64_t used{0};
        QBrush brush;
    };

    const QBrush& Brush(bool gradient, QRgb color, QRgb color2, const QPointF& from, const QPointF& to);

    std::array<PenEntry, Capacity> pens_{};
    std::size_t penCount_{0};
    std::array<BrushEntry, Capacity> brushes_{};
    std::size_t brushCount_{0};
    std::uint64_t uses_{0};
};

}  // namespace platform
