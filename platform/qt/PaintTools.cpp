#include "platform/qt/PaintTools.h"

#include <QLinearGradient>

namespace platform {

namespace {

// The slot to reuse: the first free one, else the least recently used.
template <typename Entry, std::size_t N>
Entry& Slot(std::array<Entry, N>& entries, std::size_t& count) {
    if (count < N) {
        return entries[count++];
    }
    Entry* oldest{&entries[0]};
    for (Entry& e : entries) {
        if (e.used < oldest->used) {
            oldest = &e;
        }
    }
    return *oldest;
}

// Exactly: QPointF's own comparison is fuzzy, and a gradient a hair away
// from the one asked for paints other pixels.
bool SamePoint(const QPointF& a, const QPointF& b) { return a.x() == b.x() && a.y() == b.y(); }

}  // namespace

const QPen& PaintTools::Pen(QRgb color, qreal width, Qt::PenCapStyle cap, Qt::PenJoinStyle join, bool cosmetic) {
    ++uses_;
    for (std::size_t i{0}; i < penCount_; ++i) {
        PenEntry& e{pens_[i]};
        if (e.color == color && e.width == width && e.cap == cap && e.join == join && e.cosmetic == cosmetic) {
            e.used = uses_;
            return e.pen;
        }
    }
    PenEntry& e{Slot(pens_, penCount_)};
    e.color = color;
    e.width = width;
    e.cap = cap;
    e.join = join;
    e.cosmetic = cosmetic;
    e.used = uses_;
    // A fresh pen: the painter may still hold the one this slot had.
    QPen pen{QColor::fromRgba(color)};
    pen.setWidthF(width);
    pen.setCapStyle(cap);
    pen.setJoinStyle(join);
    pen.setCosmetic(cosmetic);
    e.pen = pen;
    return e.pen;
}

const QBrush& PaintTools::SolidBrush(QRgb color) { return Brush(false, color, 0, QPointF{}, QPointF{}); }

const QBrush& PaintTools::LinearGradient(const QPointF& from, const QPointF& to, QRgb fromColor, QRgb toColor) {
    return Brush(true, fromColor, toColor, from, to);
}

const QBrush& PaintTools::Brush(bool gradient, QRgb color, QRgb color2, const QPointF& from, const QPointF& to) {
    ++uses_;
    for (std::size_t i{0}; i < brushCount_; ++i) {
        BrushEntry& e{brushes_[i]};
        if (e.gradient == gradient && e.color == color && e.color2 == color2 && SamePoint(e.from, from) &&
            SamePoint(e.to, to)) {
            e.used = uses_;
            return e.brush;
        }
    }
    BrushEntry& e{Slot(brushes_, brushCount_)};
    e.gradient = gradient;
    e.color = color;
    e.color2 = color2;
    e.from = from;
    e.to = to;
    e.used = uses_;
    if (gradient) {
        QLinearGradient linear{from, to};
        linear.setColorAt(0.0, QColor::fromRgba(color));
        linear.setColorAt(1.0, QColor::fromRgba(color2));
        e.brush = QBrush{linear};
    } else {
        e.brush = QBrush{QColor::fromRgba(color)};
    }
    return e.brush;
}

}  // namespace platform
