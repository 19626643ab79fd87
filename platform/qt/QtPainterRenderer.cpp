#include "platform/qt/QtPainterRenderer.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

QColor ToQColor(const engine::Color& c) {
    using engine::Color;
    return QColor{Color::To8(c.r), Color::To8(c.g), Color::To8(c.b), Color::To8(c.a)};
}

QRectF ToQRect(const engine::Rect& r) {
    return QRectF{static_cast<qreal>(r.x), static_cast<qreal>(r.y), static_cast<qreal>(r.width),
                  static_cast<qreal>(r.height)};
}

// Horizontal and vertical position factors of an anchor: 0, 0.5 or 1.
float HorizontalFactor(engine::TextAnchor a) {
    switch (a) {
        case engine::TextAnchor::UpperCenter:
        case engine::TextAnchor::MiddleCenter:
        case engine::TextAnchor::LowerCenter:
            return 0.5F;
        case engine::TextAnchor::UpperRight:
        case engine::TextAnchor::MiddleRight:
        case engine::TextAnchor::LowerRight:
            return 1.0F;
        default:
            return 0.0F;
    }
}

float VerticalFactor(engine::TextAnchor a) {
    switch (a) {
        case engine::TextAnchor::MiddleLeft:
        case engine::TextAnchor::MiddleCenter:
        case engine::TextAnchor::MiddleRight:
            return 0.5F;
        case engine::TextAnchor::LowerLeft:
        case engine::TextAnchor::LowerCenter:
        case engine::TextAnchor::LowerRight:
            return 1.0F;
        default:
            return 0.0F;
    }
}

// Applies a command's rotation about its pivot; the caller saves and
// restores the painter.
bool ApplyRotation(QPainter& painter, const engine::Rotation2D& rotation) {
    if (rotation.degrees == 0.0F) {
        return false;
    }
    painter.save();
    painter.translate(static_cast<qreal>(rotation.pivot.x), static_cast<qreal>(rotation.pivot.y));
    painter.rotate(static_cast<qreal>(rotation.degrees));
    painter.translate(static_cast<qreal>(-rotation.pivot.x), static_cast<qreal>(-rotation.pivot.y));
    return true;
}

// The part of a picture's rect that a horizontal or vertical fill shows.
QRectF FilledPart(const QRectF& r, const engine::PictureFill& fill) {
    const qreal amount{std::clamp(static_cast<qreal>(fill.amount), 0.0, 1.0)};
    if (fill.method == engine::PictureFillMethod::Horizontal) {
        const qreal w{r.width() * amount};
        return fill.origin == 0 ? QRectF{r.left(), r.top(), w, r.height()}
                                : QRectF{r.right() - w, r.top(), w, r.height()};
    }
    const qreal h{r.height() * amount};
    // Vertical: origin 0 is the bottom (the fill grows upwards).
    return fill.origin == 0 ? QRectF{r.left(), r.bottom() - h, r.width(), h} : QRectF{r.left(), r.top(), r.width(), h};
}

// The pie a radial fill shows, large enough to cover the rect's corners.
QPainterPath RadialPart(const QRectF& r, const engine::PictureFill& fill) {
    const qreal amount{std::clamp(static_cast<qreal>(fill.amount), 0.0, 1.0)};
    QPainterPath path;
    if (amount >= 1.0) {
        path.addRect(r);
        return path;
    }
    const QPointF centre{r.center()};
    const qreal radius{std::hypot(r.width(), r.height())};
    const QRectF circle{centre.x() - radius, centre.y() - radius, radius * 2.0, radius * 2.0};
    // Qt's angles run counter-clockwise on screen from three o'clock.
    static constexpr qreal StartOfOrigin[4]{-90.0, 0.0, 90.0, 180.0};
    const qreal start{StartOfOrigin[fill.origin % 4]};
    const qreal sweep{(fill.clockwise ? -360.0 : 360.0) * amount};
    path.moveTo(centre);
    path.arcTo(circle, start, sweep);
    path.closeSubpath();
    return path;
}

}  // namespace

CanvasPlacement CanvasPlacement::Fit(int canvasWidth, int canvasHeight, int targetWidth, int targetHeight) {
    if (canvasWidth <= 0 || canvasHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) {
        return CanvasPlacement{};
    }
    const float scale{std::min(static_cast<float>(targetWidth) / static_cast<float>(canvasWidth),
                               static_cast<float>(targetHeight) / static_cast<float>(canvasHeight))};
    const float offsetX{std::floor((static_cast<float>(targetWidth) - static_cast<float>(canvasWidth) * scale) * 0.5F)};
    const float offsetY{
        std::floor((static_cast<float>(targetHeight) - static_cast<float>(canvasHeight) * scale) * 0.5F)};
    return CanvasPlacement{scale, offsetX, offsetY};
}

QtPainterRenderer::QtPainterRenderer(TextLayoutCache& layouts, PictureCache& pictures)
    : layouts_{layouts}, pictures_{pictures} {}

void QtPainterRenderer::SetTarget(QImage* image, CanvasPlacement placement) {
    target_ = image;
    targetPlacement_ = placement;
}

void QtPainterRenderer::Render(const engine::DrawList& list) {
    if (target_ == nullptr || target_->isNull()) {
        return;
    }
    QPainter painter{target_};
    Paint(painter, target_, list, targetPlacement_);
}

PremultipliedColor QtPainterRenderer::Premultiplied(const engine::Color& color) const {
    const float a{std::clamp(color.a * opacity_, 0.0F, 1.0F)};
    return PremultipliedColor{std::clamp(color.r, 0.0F, 1.0F) * a, std::clamp(color.g, 0.0F, 1.0F) * a,
                              std::clamp(color.b, 0.0F, 1.0F) * a, a};
}

void QtPainterRenderer::Paint(QPainter& painter, QImage* pixels, const engine::DrawList& list,
                              CanvasPlacement placement) {
    placement_ = placement;
    opacity_ = 1.0F;
    pixels_ = PixelTarget{};
    if (pixels != nullptr &&
        (pixels->format() == QImage::Format_ARGB32_Premultiplied || pixels->format() == QImage::Format_RGB32)) {
        pixels_.pixels = reinterpret_cast<std::uint32_t*>(pixels->bits());
        pixels_.width = pixels->width();
        pixels_.height = pixels->height();
        pixels_.stride = static_cast<int>(pixels->bytesPerLine() / 4);
    }
    const engine::Vector2 topLeft{placement.Map({0.0F, 0.0F})};
    const engine::Vector2 bottomRight{
        placement.Map({static_cast<float>(list.width()), static_cast<float>(list.height())})};
    canvasPixels_ = QRect{
        QPoint{static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y))},
        QPoint{static_cast<int>(std::lround(bottomRight.x)) - 1, static_cast<int>(std::lround(bottomRight.y)) - 1}};

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setTransform(QTransform{});
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(canvasPixels_, ToQColor(list.clearColor()));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setTransform(QTransform{static_cast<qreal>(placement.scale), 0.0, 0.0, static_cast<qreal>(placement.scale),
                                    static_cast<qreal>(placement.offsetX), static_cast<qreal>(placement.offsetY)});
    SetClip(painter, nullptr);
    painter.setOpacity(1.0);

    for (const engine::DrawCommand& c : list.commands()) {
        switch (c.type) {
            case engine::DrawCommandType::FilledRect:
                DrawFilledRect(painter, c);
                break;
            case engine::DrawCommandType::RectFrame:
                DrawRectFrame(painter, c);
                break;
            case engine::DrawCommandType::GradientRect:
                DrawGradient(painter, c);
                break;
            case engine::DrawCommandType::Picture:
                DrawPicture(painter, list, c);
                break;
            case engine::DrawCommandType::Text:
                DrawText(painter, list, c);
                break;
            case engine::DrawCommandType::Polyline:
                DrawPolyline(painter, list, c);
                break;
            case engine::DrawCommandType::Mesh:
                DrawMesh(painter, list, c);
                break;
            case engine::DrawCommandType::PushClip:
                SetClip(painter, &c.rect);
                break;
            case engine::DrawCommandType::PopClip:
                SetClip(painter, c.hasClip ? &c.rect : nullptr);
                break;
            case engine::DrawCommandType::PushOpacity:
            case engine::DrawCommandType::PopOpacity:
                opacity_ = std::clamp(c.opacity, 0.0F, 1.0F);
                painter.setOpacity(static_cast<qreal>(opacity_));
                break;
        }
    }
    painter.setClipping(false);
    layouts_.FinishFrame();
}

void QtPainterRenderer::SetClip(QPainter& painter, const engine::Rect* rect) {
    // Clips are whole target pixels, so QPainter and the rasterisers agree.
    QRect clip{canvasPixels_};
    if (rect != nullptr) {
        const engine::Vector2 a{placement_.Map(rect->min())};
        const engine::Vector2 b{placement_.Map(rect->max())};
        const QRect mapped{QPoint{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y))},
                           QPoint{static_cast<int>(std::lround(b.x)) - 1, static_cast<int>(std::lround(b.y)) - 1}};
        clip = clip.intersected(mapped);
    }
    const QTransform transform{painter.transform()};
    painter.setTransform(QTransform{});
    painter.setClipRect(clip.isValid() ? clip : QRect{0, 0, 0, 0});
    painter.setTransform(transform);
    pixels_.clipLeft = clip.isValid() ? clip.left() : 0;
    pixels_.clipTop = clip.isValid() ? clip.top() : 0;
    pixels_.clipRight = clip.isValid() ? clip.right() + 1 : 0;
    pixels_.clipBottom = clip.isValid() ? clip.bottom() + 1 : 0;
}

void QtPainterRenderer::DrawFilledRect(QPainter& painter, const engine::DrawCommand& c) {
    const bool rotated{ApplyRotation(painter, c.rotation)};
    if (c.cornerRadius > 0.0F) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ToQColor(c.color));
        painter.drawRoundedRect(ToQRect(c.rect), static_cast<qreal>(c.cornerRadius),
                                static_cast<qreal>(c.cornerRadius));
    } else {
        painter.fillRect(ToQRect(c.rect), ToQColor(c.color));
    }
    if (rotated) {
        painter.restore();
    }
}

void QtPainterRenderer::DrawRectFrame(QPainter& painter, const engine::DrawCommand& c) {
    const bool rotated{ApplyRotation(painter, c.rotation)};
    const qreal width{std::max(0.0, static_cast<qreal>(c.lineWidth))};
    const qreal half{width * 0.5};
    const QRectF inner{ToQRect(c.rect).adjusted(half, half, -half, -half)};
    QPen pen{ToQColor(c.color)};
    pen.setWidthF(width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (c.cornerRadius > 0.0F) {
        const qreal r{std::max(0.0, static_cast<qreal>(c.cornerRadius) - half)};
        painter.drawRoundedRect(inner, r, r);
    } else {
        painter.drawRect(inner);
    }
    if (rotated) {
        painter.restore();
    }
}

void QtPainterRenderer::DrawGradient(QPainter& painter, const engine::DrawCommand& c) {
    const bool rotated{ApplyRotation(painter, c.rotation)};
    const QRectF r{ToQRect(c.rect)};
    const bool horizontal{c.gradientDirection == engine::GradientDirection::Horizontal};
    QLinearGradient gradient{r.topLeft(), horizontal ? r.topRight() : r.bottomLeft()};
    gradient.setColorAt(0.0, ToQColor(c.color));
    gradient.setColorAt(1.0, ToQColor(c.color2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    if (c.cornerRadius > 0.0F) {
        painter.drawRoundedRect(r, static_cast<qreal>(c.cornerRadius), static_cast<qreal>(c.cornerRadius));
    } else {
        painter.drawRect(r);
    }
    if (rotated) {
        painter.restore();
    }
}

void QtPainterRenderer::DrawEmptyFrame(QPainter& painter, const engine::Rect& rect, const engine::Color& color) {
    QPen pen{ToQColor(color)};
    pen.setCosmetic(true);
    pen.setWidthF(1.0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(ToQRect(rect).adjusted(0.5, 0.5, -0.5, -0.5));
}

void QtPainterRenderer::DrawPicture(QPainter& painter, const engine::DrawList& list, const engine::DrawCommand& c) {
    if (c.fill.method != engine::PictureFillMethod::None && c.fill.amount <= 0.0F) {
        return;
    }
    const std::string_view path{list.StringOf(c)};
    engine::Rect rect{c.rect};
    if (c.fill.preserveAspect) {
        if (const auto natural = pictures_.PictureSize(path); natural && natural->x > 0.0F && natural->y > 0.0F) {
            const float k{std::min(rect.width / natural->x, rect.height / natural->y)};
            const engine::Vector2 size{natural->x * k, natural->y * k};
            rect = engine::Rect{rect.center() - size * 0.5F, size};
        }
    }
    const bool rotated{ApplyRotation(painter, c.rotation)};
    const engine::Vector2 topLeft{placement_.Map(rect.min())};
    const int width{static_cast<int>(std::lround(rect.width * placement_.scale))};
    const int height{static_cast<int>(std::lround(rect.height * placement_.scale))};
    const QImage* image{pictures_.Get(c.pictureId, path, width, height, c.color)};
    if (image == nullptr) {
        if (width > 0 && height > 0) {
            DrawEmptyFrame(painter, rect, c.color);
        }
        if (rotated) {
            painter.restore();
        }
        return;
    }
    const bool filled{c.fill.method != engine::PictureFillMethod::None && c.fill.amount < 1.0F};
    if (filled) {
        painter.save();
        if (c.fill.method == engine::PictureFillMethod::Radial360) {
            painter.setClipPath(RadialPart(ToQRect(rect), c.fill), Qt::IntersectClip);
        } else {
            painter.setClipRect(FilledPart(ToQRect(rect), c.fill), Qt::IntersectClip);
        }
    }
    if (rotated) {
        painter.drawImage(ToQRect(rect), *image);
    } else {
        // The picture is already at its size on the target: paint it pixel
        // for pixel, without resampling.
        const QTransform transform{painter.transform()};
        painter.setTransform(QTransform{});
        painter.drawImage(QPoint{static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y))},
                          *image);
        painter.setTransform(transform);
    }
    if (filled) {
        painter.restore();
    }
    if (rotated) {
        painter.restore();
    }
}

void QtPainterRenderer::DrawText(QPainter& painter, const engine::DrawList& list, const engine::DrawCommand& c) {
    const std::string_view text{list.StringOf(c)};
    const std::string_view fontKey{list.FontKeyOf(c)};
    const TextLayoutKey key{text, fontKey, c.fontPixelSize, c.fontStyle, c.lineSpacing, c.wrap ? c.rect.width : 0.0F};
    const TextLayout& layout{layouts_.Get(key)};
    const bool rotated{ApplyRotation(painter, c.rotation)};
    if (layout.fontMissing) {
        layouts_.fonts().ReportMissing(fontKey);
        DrawEmptyFrame(painter, c.rect, c.color);
    } else if (!text.empty()) {
        painter.setPen(ToQColor(c.color));
        const float h{HorizontalFactor(c.alignment)};
        const float top{c.rect.y + (c.rect.height - layout.size.y) * VerticalFactor(c.alignment)};
        for (const TextLayout::Line& line : layout.lines) {
            const float left{c.rect.x + (c.rect.width - line.width) * h};
            for (const QGlyphRun& run : line.runs) {
                painter.drawGlyphRun(QPointF{static_cast<qreal>(left), static_cast<qreal>(top)}, run);
            }
        }
    }
    if (rotated) {
        painter.restore();
    }
}

void QtPainterRenderer::DrawPolyline(QPainter& painter, const engine::DrawList& list, const engine::DrawCommand& c) {
    const auto points = list.PointsOf(c);
    if (points.size() < 2) {
        return;
    }
    if (lineTechnique_ == LineTechnique::Rasterizer && pixels_.IsValid()) {
        mapped_.resize(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            mapped_[i] = placement_.Map(points[i]);
        }
        LineRasterizer::DrawPolyline(pixels_, mapped_, c.lineWidth * placement_.scale, Premultiplied(c.color));
        return;
    }
    polygon_.resize(static_cast<qsizetype>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        polygon_[static_cast<qsizetype>(i)] = QPointF{static_cast<qreal>(points[i].x), static_cast<qreal>(points[i].y)};
    }
    QPen pen{ToQColor(c.color)};
    pen.setWidthF(static_cast<qreal>(c.lineWidth));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(polygon_);
}

void QtPainterRenderer::DrawMesh(QPainter& painter, const engine::DrawList& list, const engine::DrawCommand& c) {
    const auto vertices = list.MeshVerticesOf(c);
    const auto colors = list.MeshColorsOf(c);
    const auto indices = list.MeshIndicesOf(c);
    if (pixels_.IsValid()) {
        mapped_.resize(vertices.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            mapped_[i] = placement_.Map(vertices[i]);
        }
        meshRasterizer_.DrawMesh(pixels_, mapped_, colors, indices, opacity_);
        return;
    }
    // A target without reachable pixels: each triangle in its mean colour.
    painter.setPen(Qt::NoPen);
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        QPointF corners[3];
        engine::Color mean{0.0F, 0.0F, 0.0F, 0.0F};
        bool valid{true};
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t i{indices[t + k]};
            if (i >= vertices.size()) {
                valid = false;
                break;
            }
            corners[k] = QPointF{static_cast<qreal>(vertices[i].x), static_cast<qreal>(vertices[i].y)};
            mean = mean + (i < colors.size() ? colors[i] : engine::Color::white) * (1.0F / 3.0F);
        }
        if (valid) {
            painter.setBrush(ToQColor(mean));
            painter.drawConvexPolygon(corners, 3);
        }
    }
}

}  // namespace platform
