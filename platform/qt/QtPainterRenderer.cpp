#include "platform/qt/QtPainterRenderer.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "engine/render/PaintBounds.h"

namespace platform {

namespace {

// Far beyond any target; keeps float-to-int conversions defined.
constexpr float Limit{1.0e7F};

// QPainter takes glyphs of this size and up (on the target) from their
// outlines every time instead of from its glyph cache; one more for safety.
constexpr float MinTextPicturePixelSize{65.0F};

// QPainter draws glyphs from its glyph cache below 64 pixels on the target
// and fills their outlines from that size up. Lines from a little below that
// size are filled from their kept outlines, so that no size is left where
// QPainter would fetch outlines itself.
constexpr qreal MinOutlinePixelSize{60.0};

// Texts up to this many target pixels that cross a painted area's edge widen the area.
constexpr qint64 MaxGrownTextPixels{96 * 1024};

// Pictures of texts larger than this are not kept.
constexpr qsizetype MaxTextPicturePixels{4 * 1024 * 1024};

QRgb ToRgba(const engine::Color& c) {
    using engine::Color;
    return qRgba(Color::To8(c.r), Color::To8(c.g), Color::To8(c.b), Color::To8(c.a));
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

TextLayoutKey LayoutKeyOf(const engine::DrawList& list, const engine::DrawCommand& c) {
    return TextLayoutKey{list.StringOf(c), list.FontKeyOf(c), c.fontPixelSize,
                         c.fontStyle,      c.lineSpacing,     c.wrap ? c.rect.width : 0.0F};
}

// Where a text's first line starts and where the layout's top lies.
float LineLeft(const engine::DrawCommand& c, const TextLayout::Line& line) {
    return c.rect.x + (c.rect.width - line.width) * HorizontalFactor(c.alignment);
}

float LayoutTop(const engine::DrawCommand& c, const TextLayout& layout) {
    return c.rect.y + (c.rect.height - layout.size.y) * VerticalFactor(c.alignment);
}

bool IsStateCommand(engine::DrawCommandType type) {
    return type == engine::DrawCommandType::PushClip || type == engine::DrawCommandType::PopClip ||
           type == engine::DrawCommandType::PushOpacity || type == engine::DrawCommandType::PopOpacity;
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

QRect CanvasPlacement::CanvasPixels(int canvasWidth, int canvasHeight) const {
    const engine::Vector2 topLeft{Map({0.0F, 0.0F})};
    const engine::Vector2 bottomRight{Map({static_cast<float>(canvasWidth), static_cast<float>(canvasHeight)})};
    return QRect{
        QPoint{static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y))},
        QPoint{static_cast<int>(std::lround(bottomRight.x)) - 1, static_cast<int>(std::lround(bottomRight.y)) - 1}};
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

void QtPainterRenderer::Render(const engine::DrawList& list, const engine::DamageRegion& damage) {
    if (target_ == nullptr || target_->isNull() || damage.IsEmpty()) {
        return;
    }
    QPainter painter{target_};
    Paint(painter, target_, list, targetPlacement_, damage);
}

void QtPainterRenderer::FillLetterbox(QPainter& painter, const QRect& target, const QRect& canvas,
                                      const QColor& color) {
    const QTransform transform{painter.transform()};
    painter.setTransform(QTransform{});
    const QRect inside{target & canvas};
    if (inside.isEmpty()) {
        painter.fillRect(target, color);
    } else {
        painter.fillRect(QRect{QPoint{target.left(), target.top()}, QPoint{target.right(), inside.top() - 1}}, color);
        painter.fillRect(QRect{QPoint{target.left(), inside.bottom() + 1}, QPoint{target.right(), target.bottom()}},
                         color);
        painter.fillRect(QRect{QPoint{target.left(), inside.top()}, QPoint{inside.left() - 1, inside.bottom()}}, color);
        painter.fillRect(QRect{QPoint{inside.right() + 1, inside.top()}, QPoint{target.right(), inside.bottom()}},
                         color);
    }
    painter.setTransform(transform);
}

PremultipliedColor QtPainterRenderer::Premultiplied(const engine::Color& color) const {
    const float a{std::clamp(color.a * opacity_, 0.0F, 1.0F)};
    return PremultipliedColor{std::clamp(color.r, 0.0F, 1.0F) * a, std::clamp(color.g, 0.0F, 1.0F) * a,
                              std::clamp(color.b, 0.0F, 1.0F) * a, a};
}

void QtPainterRenderer::Begin(QPainter& painter, QImage* pixels, const engine::DrawList& list,
                              CanvasPlacement placement) {
    placement_ = placement;
    canvasTransform_ = QTransform{static_cast<qreal>(placement.scale),
                                  0.0,
                                  0.0,
                                  static_cast<qreal>(placement.scale),
                                  static_cast<qreal>(placement.offsetX),
                                  static_cast<qreal>(placement.offsetY)};
    opacity_ = 1.0F;
    pixels_ = PixelTarget{};
    pixelFormat_ = QImage::Format_Invalid;
    if (pixels != nullptr &&
        (pixels->format() == QImage::Format_ARGB32_Premultiplied || pixels->format() == QImage::Format_RGB32)) {
        pixels_.pixels = reinterpret_cast<std::uint32_t*>(pixels->bits());
        pixels_.width = pixels->width();
        pixels_.height = pixels->height();
        pixels_.stride = static_cast<int>(pixels->bytesPerLine() / 4);
        pixelFormat_ = pixels->format();
    }
    canvasPixels_ = placement.CanvasPixels(list.width(), list.height());
    const QPaintDevice* device{painter.device()};
    deviceRect_ = device != nullptr ? QRect{0, 0, device->width(), device->height()} : QRect{};

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setTransform(canvasTransform_);
    painter.setOpacity(1.0);
    // Whatever clip the painter came with is replaced before the first draw.
    holdsClip_ = false;
    clipEnabled_ = painter.hasClipping();
}

void QtPainterRenderer::Paint(QPainter& painter, QImage* pixels, const engine::DrawList& list,
                              CanvasPlacement placement) {
    engine::DamageRegion all;
    all.Reset(list.width(), list.height());
    all.AddAll();
    Paint(painter, pixels, list, placement, all);
}

void QtPainterRenderer::Paint(QPainter& painter, QImage* pixels, const engine::DrawList& list,
                              CanvasPlacement placement, const engine::DamageRegion& damage) {
    areaCount_ = 0;
    if (damage.IsEmpty() || list.width() <= 0 || list.height() <= 0) {
        return;
    }
    Begin(painter, pixels, list, placement);
    std::size_t& count{areaCount_};
    if (damage.IsFull()) {
        areas_[count++] = canvasPixels_;
    } else {
        for (const engine::Rect& r : damage.rects()) {
            const QRect area{TargetPixels(r, placement.scale == 1.0F ? 0 : 1) & canvasPixels_};
            if (!area.isEmpty() && count < areas_.size()) {
                areas_[count++] = area;
            }
        }
    }
    dense_.assign(list.size(), -1);
    // A paint of the whole canvas needs no culling; a partial one skips the
    // commands that cannot reach an area.
    const bool cull{count > 1 || (count == 1 && areas_[0] != canvasPixels_)};
    boundsKnown_ = cull;
    if (cull) {
        const auto commands{list.commands()};
        bounds_.resize(commands.size());
        for (std::size_t i{0}; i < commands.size(); ++i) {
            bounds_[i] = IsStateCommand(commands[i].type)
                             ? QRect{}
                             : TargetPixels(engine::PaintBoundsOf(list, commands[i], this), 1);
        }
    }
    if (cull) {
        GrowAreasOverTexts(list);
    }
    for (std::size_t i{0}; i < count; ++i) {
        PaintArea(painter, list, areas_[i], cull);
    }
    painter.setClipping(false);
    painter.setOpacity(1.0);
    painter.setTransform(QTransform{});
    layouts_.FinishFrame();
}

void QtPainterRenderer::GrowAreasOverTexts(const engine::DrawList& list) {
    // A text that crosses an area's edge would need a clip object, which QPainter makes anew for every
    // rectangle; the area takes in the whole of a small text instead, and is painted whole, as any area is.
    const auto commands{list.commands()};
    for (std::size_t a{0}; a < areaCount_; ++a) {
        QRect& area{areas_[a]};
        for (int pass{0}; pass < 4; ++pass) {
            bool grown{false};
            for (std::size_t i{0}; i < commands.size(); ++i) {
                const QRect& b{bounds_[i]};
                if (commands[i].type != engine::DrawCommandType::Text || commands[i].rotation.degrees != 0.0F ||
                    !area.intersects(b) || area.contains(b) ||
                    static_cast<qint64>(b.width()) * b.height() > MaxGrownTextPixels) {
                    continue;
                }
                const QRect both{(area | b) & canvasPixels_};
                if (both != area) {
                    area = both;
                    grown = true;
                }
            }
            if (!grown) {
                break;
            }
        }
    }
}

QRect QtPainterRenderer::TargetPixels(const engine::Rect& deviceRect, int margin) const {
    if (deviceRect.IsEmpty()) {
        return QRect{};
    }
    const engine::Vector2 a{placement_.Map(deviceRect.min())};
    const engine::Vector2 b{placement_.Map(deviceRect.max())};
    const auto lowEdge = [margin](float v) {
        return static_cast<int>(std::floor(std::clamp(v, -Limit, Limit))) - margin;
    };
    const auto highEdge = [margin](float v) {
        return static_cast<int>(std::ceil(std::clamp(v, -Limit, Limit))) + margin;
    };
    return QRect{QPoint{lowEdge(a.x), lowEdge(a.y)}, QPoint{highEdge(b.x) - 1, highEdge(b.y) - 1}};
}

void QtPainterRenderer::SetCommandClip(const engine::Rect* rect) {
    hasCommandClip_ = rect != nullptr;
    if (rect == nullptr) {
        return;
    }
    // Clips are whole target pixels, so QPainter and the rasterisers agree.
    const engine::Vector2 a{placement_.Map(rect->min())};
    const engine::Vector2 b{placement_.Map(rect->max())};
    const QRect mapped{QPoint{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y))},
                       QPoint{static_cast<int>(std::lround(b.x)) - 1, static_cast<int>(std::lround(b.y)) - 1}};
    commandClip_ = mapped.isValid() ? canvasPixels_ & mapped : QRect{};
}

QRect QtPainterRenderer::UpdateClip() {
    const QRect clip{area_ & (hasCommandClip_ ? commandClip_ : canvasPixels_)};
    pixels_.clipLeft = clip.isEmpty() ? 0 : clip.left();
    pixels_.clipTop = clip.isEmpty() ? 0 : clip.top();
    pixels_.clipRight = clip.isEmpty() ? 0 : clip.right() + 1;
    pixels_.clipBottom = clip.isEmpty() ? 0 : clip.bottom() + 1;
    return clip;
}

void QtPainterRenderer::SetClipping(QPainter& painter, bool enabled) {
    if (clipEnabled_ != enabled) {
        painter.setClipping(enabled);
        clipEnabled_ = enabled;
    }
}

void QtPainterRenderer::ApplyPainterClip(QPainter& painter, const QRect& clip) {
    // QPainter makes a new clip object for every clip rectangle it is given;
    // switching its clip off and on again is free. So the whole device needs
    // no clip, and a rectangle is given only when the painter holds another.
    if (clip == deviceRect_) {
        SetClipping(painter, false);
    } else if (holdsClip_ && heldClip_ == clip) {
        SetClipping(painter, true);
    } else {
        painter.setTransform(QTransform{});
        painter.setClipRect(clip);
        painter.setTransform(canvasTransform_);
        holdsClip_ = true;
        heldClip_ = clip;
        clipEnabled_ = true;
    }
}

void QtPainterRenderer::SetOpacity(QPainter& painter, float opacity) {
    const float clamped{std::clamp(opacity, 0.0F, 1.0F)};
    if (clamped != opacity_) {
        opacity_ = clamped;
        painter.setOpacity(static_cast<qreal>(opacity_));
    }
}

bool QtPainterRenderer::CoversOpaquely(const engine::DrawCommand& c, const State& state, const QRect& area) const {
    if (state.opacity < 1.0F || c.rotation.degrees != 0.0F) {
        return false;
    }
    if (c.type == engine::DrawCommandType::FilledRect) {
        if (engine::Color::To8(c.color.a) != 255) {
            return false;
        }
    } else if (c.type == engine::DrawCommandType::GradientRect) {
        if (engine::Color::To8(c.color.a) != 255 || engine::Color::To8(c.color2.a) != 255) {
            return false;
        }
    } else {
        return false;
    }
    if (state.hasClip) {
        const engine::Vector2 a{placement_.Map(state.clip.min())};
        const engine::Vector2 b{placement_.Map(state.clip.max())};
        const QRect clip{QPoint{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y))},
                         QPoint{static_cast<int>(std::lround(b.x)) - 1, static_cast<int>(std::lround(b.y)) - 1}};
        if (!clip.contains(area)) {
            return false;
        }
    }
    // Every pixel of the area lies wholly inside the shape, so antialiasing
    // leaves none of them partly covered. A rounded rectangle counts by its
    // cross, the rectangle without its corners (one pixel more inside). The
    // edges are placed in double precision, as QPainter places them.
    const auto scale{static_cast<double>(placement_.scale)};
    const double x0{static_cast<double>(c.rect.xMin()) * scale + static_cast<double>(placement_.offsetX)};
    const double y0{static_cast<double>(c.rect.yMin()) * scale + static_cast<double>(placement_.offsetY)};
    const double x1{static_cast<double>(c.rect.xMax()) * scale + static_cast<double>(placement_.offsetX)};
    const double y1{static_cast<double>(c.rect.yMax()) * scale + static_cast<double>(placement_.offsetY)};
    const auto left{static_cast<double>(area.left())};
    const auto top{static_cast<double>(area.top())};
    const auto right{static_cast<double>(area.right() + 1)};
    const auto bottom{static_cast<double>(area.bottom() + 1)};
    const double radius{c.cornerRadius > 0.0F ? static_cast<double>(c.cornerRadius) * scale + 1.0 : 0.0};
    const bool wide{x0 + radius <= left && x1 - radius >= right && y0 <= top && y1 >= bottom};
    const bool tall{x0 <= left && x1 >= right && y0 + radius <= top && y1 - radius >= bottom};
    return wide || tall;
}

void QtPainterRenderer::PaintArea(QPainter& painter, const engine::DrawList& list, const QRect& area, bool cull) {
    area_ = area;
    const auto commands{list.commands()};
    // The last command that covers the area opaquely hides everything drawn
    // before it there, the clear colour included: start with it.
    std::size_t start{0};
    bool covered{false};
    State state;
    State startState;
    if (shortcuts_.skipCoveredCommands) {
        for (std::size_t i{0}; i < commands.size(); ++i) {
            const engine::DrawCommand& c{commands[i]};
            switch (c.type) {
                case engine::DrawCommandType::PushClip:
                case engine::DrawCommandType::PopClip:
                    state.hasClip = c.hasClip;
                    state.clip = c.rect;
                    break;
                case engine::DrawCommandType::PushOpacity:
                case engine::DrawCommandType::PopOpacity:
                    state.opacity = c.opacity;
                    break;
                default:
                    if (CoversOpaquely(c, state, area)) {
                        start = i;
                        startState = state;
                        covered = true;
                    }
                    break;
            }
        }
    }
    SetCommandClip(startState.hasClip ? &startState.clip : nullptr);
    SetOpacity(painter, startState.opacity);
    if (!covered) {
        // The clear colour replaces what the area held, alpha included.
        FillArea(painter, QColor::fromRgba(ToRgba(list.clearColor())), QPainter::CompositionMode_Source);
    }
    for (std::size_t i{start}; i < commands.size(); ++i) {
        const engine::DrawCommand& c{commands[i]};
        switch (c.type) {
            case engine::DrawCommandType::PushClip:
                SetCommandClip(&c.rect);
                continue;
            case engine::DrawCommandType::PopClip:
                SetCommandClip(c.hasClip ? &c.rect : nullptr);
                continue;
            case engine::DrawCommandType::PushOpacity:
            case engine::DrawCommandType::PopOpacity:
                SetOpacity(painter, c.opacity);
                continue;
            default:
                break;
        }
        if (cull && !bounds_[i].intersects(area)) {
            continue;
        }
        if (covered && i == start && c.type == engine::DrawCommandType::FilledRect) {
            // An opaque colour over every pixel of the area: the area's own
            // rectangle filled, which needs no clip and no antialiasing.
            FillArea(painter, QColor::fromRgba(ToRgba(c.color)), QPainter::CompositionMode_SourceOver);
            continue;
        }
        Draw(painter, list, c);
    }
}

void QtPainterRenderer::FillArea(QPainter& painter, const QColor& color, QPainter::CompositionMode mode) {
    SetClipping(painter, false);
    painter.setTransform(QTransform{});
    painter.setCompositionMode(mode);
    painter.fillRect(area_, color);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setTransform(canvasTransform_);
}

bool QtPainterRenderer::FillDirectly(const engine::DrawCommand& c, const QRect& clip) {
    if (!shortcuts_.directFills || !pixels_.IsValid() || c.rotation.degrees != 0.0F || c.cornerRadius > 0.0F ||
        engine::Color::To8(c.color.a) != 255 || opacity_ != 1.0F) {
        return false;
    }
    // Edges on whole pixels leave no pixel partly covered: QPainter would
    // write the colour into every pixel inside, as this does.
    const auto scale{static_cast<double>(placement_.scale)};
    const double x0{static_cast<double>(c.rect.xMin()) * scale + static_cast<double>(placement_.offsetX)};
    const double y0{static_cast<double>(c.rect.yMin()) * scale + static_cast<double>(placement_.offsetY)};
    const double x1{static_cast<double>(c.rect.xMax()) * scale + static_cast<double>(placement_.offsetX)};
    const double y1{static_cast<double>(c.rect.yMax()) * scale + static_cast<double>(placement_.offsetY)};
    if (x0 != std::floor(x0) || y0 != std::floor(y0) || x1 != std::floor(x1) || y1 != std::floor(y1) ||
        std::fabs(x0) > Limit || std::fabs(y0) > Limit || std::fabs(x1) > Limit || std::fabs(y1) > Limit) {
        return false;
    }
    const QRect rect{QRect{QPoint{static_cast<int>(x0), static_cast<int>(y0)},
                           QPoint{static_cast<int>(x1) - 1, static_cast<int>(y1) - 1}} &
                     clip};
    const std::uint32_t value{ToRgba(c.color) | 0xFF000000U};
    for (int y{rect.top()}; y <= rect.bottom(); ++y) {
        std::uint32_t* row{pixels_.pixels + static_cast<std::ptrdiff_t>(y) * pixels_.stride};
        std::fill(row + rect.left(), row + rect.right() + 1, value);
    }
    return true;
}

bool QtPainterRenderer::DrawRoundedDirectly(const engine::DrawCommand& c) {
    if (!pixels_.IsValid() || c.rotation.degrees != 0.0F ||
        (c.cornerRadius <= 0.0F && c.type != engine::DrawCommandType::FilledRect)) {
        return false;
    }
    const auto scale{static_cast<double>(placement_.scale)};
    const RoundedBox box{static_cast<double>(c.rect.xMin()) * scale + static_cast<double>(placement_.offsetX),
                         static_cast<double>(c.rect.yMin()) * scale + static_cast<double>(placement_.offsetY),
                         static_cast<double>(c.rect.xMax()) * scale + static_cast<double>(placement_.offsetX),
                         static_cast<double>(c.rect.yMax()) * scale + static_cast<double>(placement_.offsetY),
                         static_cast<double>(c.cornerRadius) * scale};
    if (c.type == engine::DrawCommandType::FilledRect) {
        // Also square ones with edges between pixels or a translucent colour: the rasteriser keeps to the clip
        // by itself, where QPainter would need a clip object.
        roundedRasterizer_.Fill(pixels_, box, Premultiplied(c.color), true);
        return true;
    }
    if (c.type != engine::DrawCommandType::RectFrame) {
        return false;
    }
    // QPainter strokes lines of a pixel or less with a stroker of its own, and
    // fills the inner corner of a line wider than its radius: those stay its.
    const double width{static_cast<double>(c.lineWidth) * scale};
    if (width <= 1.0 || c.cornerRadius < c.lineWidth ||
        2.0 * width >= std::min(box.right - box.left, box.bottom - box.top)) {
        return false;
    }
    roundedRasterizer_.Frame(pixels_, box, width, Premultiplied(c.color), true);
    return true;
}

void QtPainterRenderer::Draw(QPainter& painter, const engine::DrawList& list, const engine::DrawCommand& c) {
    const QRect clip{UpdateClip()};
    if (clip.isEmpty()) {
        return;
    }
    // The rasterisers take the clip from the pixel target; QPainter needs its own.
    const bool rasterised{pixels_.IsValid() &&
                          (c.type == engine::DrawCommandType::Mesh || (c.type == engine::DrawCommandType::Polyline &&
                                                                       lineTechnique_ == LineTechnique::Rasterizer))};
    if (rasterised && c.type == engine::DrawCommandType::Mesh) {
        DrawMesh(painter, list, c);
        return;
    }
    if (rasterised) {
        DrawPolyline(painter, list, c);
        return;
    }
    if (c.type == engine::DrawCommandType::FilledRect && FillDirectly(c, clip)) {
        return;
    }
    if (DrawRoundedDirectly(c)) {
        return;
    }
    const auto index{static_cast<std::size_t>(&c - list.commands().data())};
    if (boundsKnown_ && index < bounds_.size() && clip.contains(bounds_[index])) {
        // Every pixel the command can touch is inside the clip: no clip object is needed (QPainter makes one
        // for every new clip rectangle, and the damage moves from frame to frame).
        SetClipping(painter, false);
    } else if (c.type == engine::DrawCommandType::GradientRect && c.rotation.degrees == 0.0F &&
               c.cornerRadius <= 0.0F) {
        // Cut to the clip instead, which needs no clip object.
        SetClipping(painter, false);
        clipByShape_ = true;
        shapeClip_ = clip;
    } else {
        ApplyPainterClip(painter, clip);
    }
    switch (c.type) {
        case engine::DrawCommandType::FilledRect:
            DrawFilledRect(painter, c);
            break;
        case engine::DrawCommandType::RectFrame:
            DrawRectFrame(painter, c);
            break;
        case engine::DrawCommandType::GradientRect:
            DrawGradient(painter, c);
            clipByShape_ = false;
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
        default:
            break;
    }
}

bool QtPainterRenderer::ApplyRotation(QPainter& painter, const engine::Rotation2D& rotation) {
    if (rotation.degrees == 0.0F) {
        return false;
    }
    QTransform turned{canvasTransform_};
    turned.translate(static_cast<qreal>(rotation.pivot.x), static_cast<qreal>(rotation.pivot.y));
    turned.rotate(static_cast<qreal>(rotation.degrees));
    turned.translate(static_cast<qreal>(-rotation.pivot.x), static_cast<qreal>(-rotation.pivot.y));
    painter.setTransform(turned);
    return true;
}

void QtPainterRenderer::UndoRotation(QPainter& painter) { painter.setTransform(canvasTransform_); }

void QtPainterRenderer::DrawFilledRect(QPainter& painter, const engine::DrawCommand& c) {
    const bool rotated{ApplyRotation(painter, c.rotation)};
    if (c.cornerRadius > 0.0F) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tools_.SolidBrush(ToRgba(c.color)));
        painter.drawRoundedRect(ToQRect(c.rect), static_cast<qreal>(c.cornerRadius),
                                static_cast<qreal>(c.cornerRadius));
    } else {
        painter.fillRect(ToQRect(c.rect), QColor::fromRgba(ToRgba(c.color)));
    }
    if (rotated) {
        UndoRotation(painter);
    }
}

void QtPainterRenderer::DrawRectFrame(QPainter& painter, const engine::DrawCommand& c) {
    const bool rotated{ApplyRotation(painter, c.rotation)};
    const qreal width{std::max(0.0, static_cast<qreal>(c.lineWidth))};
    const qreal half{width * 0.5};
    const QRectF inner{ToQRect(c.rect).adjusted(half, half, -half, -half)};
    painter.setPen(tools_.Pen(ToRgba(c.color), width, Qt::SquareCap, Qt::MiterJoin, false));
    painter.setBrush(Qt::NoBrush);
    if (c.cornerRadius > 0.0F) {
        const qreal r{std::max(0.0, static_cast<qreal>(c.cornerRadius) - half)};
        painter.drawRoundedRect(inner, r, r);
    } else {
        painter.drawRect(inner);
    }
    if (rotated) {
        UndoRotation(painter);
    }
}

void QtPainterRenderer::DrawGradient(QPainter& painter, const engine::DrawCommand& c) {
    const bool rotated{ApplyRotation(painter, c.rotation)};
    const QRectF r{ToQRect(c.rect)};
    const bool horizontal{c.gradientDirection == engine::GradientDirection::Horizontal};
    painter.setPen(Qt::NoPen);
    painter.setBrush(tools_.LinearGradient(r.topLeft(), horizontal ? r.topRight() : r.bottomLeft(), ToRgba(c.color),
                                           ToRgba(c.color2)));
    if (clipByShape_) {
        // The part of the rectangle inside the clip, on the target: each pixel in the clip is covered as much as
        // by the whole rectangle and takes the same colour from the gradient, which stays where it was.
        const QRectF onTarget{canvasTransform_.mapRect(r) & QRectF{shapeClip_}};
        if (!onTarget.isEmpty()) {
            painter.setTransform(QTransform{});
            painter.setBrush(tools_.LinearGradient(canvasTransform_.map(r.topLeft()),
                                                   canvasTransform_.map(horizontal ? r.topRight() : r.bottomLeft()),
                                                   ToRgba(c.color), ToRgba(c.color2)));
            painter.drawRect(onTarget);
            painter.setTransform(canvasTransform_);
        }
        return;
    }
    if (c.cornerRadius > 0.0F) {
        painter.drawRoundedRect(r, static_cast<qreal>(c.cornerRadius), static_cast<qreal>(c.cornerRadius));
    } else {
        painter.drawRect(r);
    }
    if (rotated) {
        UndoRotation(painter);
    }
}

void QtPainterRenderer::DrawEmptyFrame(QPainter& painter, const engine::Rect& rect, const engine::Color& color) {
    painter.setPen(tools_.Pen(ToRgba(color), 1.0, Qt::SquareCap, Qt::BevelJoin, true));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(ToQRect(rect).adjusted(0.5, 0.5, -0.5, -0.5));
}

void QtPainterRenderer::DrawPicture(QPainter& painter, const engine::DrawList& list, const engine::DrawCommand& c) {
    if (c.fill.method != engine::PictureFillMethod::None && c.fill.amount <= 0.0F) {
        return;
    }
    const std::string_view path{list.StringOf(c)};
    // A live picture comes at its source's size and is scaled into the rect.
    const bool live{path.starts_with(engine::kLivePicturePrefix)};
    const QImage* liveImage{live ? livePictures_.Get(path, c.uvRect) : nullptr};
    engine::Rect rect{c.rect};
    if (c.fill.preserveAspect) {
        std::optional<engine::Vector2> natural{pictures_.PictureSize(path)};
        if (liveImage != nullptr) {
            natural = engine::Vector2{static_cast<float>(liveImage->width()), static_cast<float>(liveImage->height())};
        }
        if (natural && natural->x > 0.0F && natural->y > 0.0F) {
            const float k{std::min(rect.width / natural->x, rect.height / natural->y)};
            const engine::Vector2 size{natural->x * k, natural->y * k};
            rect = engine::Rect{rect.center() - size * 0.5F, size};
        }
    }
    const bool rotated{ApplyRotation(painter, c.rotation)};
    const engine::Vector2 topLeft{placement_.Map(rect.min())};
    const int width{static_cast<int>(std::lround(rect.width * placement_.scale))};
    const int height{static_cast<int>(std::lround(rect.height * placement_.scale))};
    const QImage* image{live ? liveImage : pictures_.Get(c.pictureId, path, width, height, c.color)};
    if (image == nullptr) {
        if (width > 0 && height > 0) {
            DrawEmptyFrame(painter, rect, c.color);
        }
        if (rotated) {
            UndoRotation(painter);
        }
        return;
    }
    const bool filled{c.fill.method != engine::PictureFillMethod::None && c.fill.amount < 1.0F};
    if (filled) {
        // Narrowed for this picture only: the next command sets its clip anew.
        if (c.fill.method == engine::PictureFillMethod::Radial360) {
            painter.setClipPath(RadialPart(ToQRect(rect), c.fill), Qt::IntersectClip);
        } else {
            painter.setClipRect(FilledPart(ToQRect(rect), c.fill), Qt::IntersectClip);
        }
        holdsClip_ = false;
        clipEnabled_ = true;
    }
    if (rotated || live) {
        painter.drawImage(ToQRect(rect), *image);
    } else {
        // The picture is already at its size on the target: paint it pixel
        // for pixel, without resampling.
        painter.setTransform(QTransform{});
        painter.drawImage(QPoint{static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y))},
                          *image);
        painter.setTransform(canvasTransform_);
    }
    if (rotated) {
        UndoRotation(painter);
    }
}

engine::Rect QtPainterRenderer::TextInk(const engine::DrawList& list, const engine::DrawCommand& c) {
    return InkOf(c, layouts_.Get(LayoutKeyOf(list, c)));
}

engine::Rect QtPainterRenderer::InkOf(const engine::DrawCommand& c, const TextLayout& layout) {
    if (layout.fontMissing) {
        return engine::Inflated(engine::RotatedBounds(c.rect, c.rotation), 2.0F);
    }
    QRectF ink;
    const float top{LayoutTop(c, layout)};
    for (const TextLayout::Line& line : layout.lines) {
        if (!line.ink.isEmpty()) {
            ink |= line.ink.translated(static_cast<qreal>(LineLeft(c, line)), static_cast<qreal>(top));
        }
    }
    if (ink.isEmpty()) {
        return engine::Rect{};
    }
    // Outlines are measured unhinted and without antialiasing; hinting and a
    // synthesised bold or slant move ink a little past them.
    const float margin{2.0F + c.fontPixelSize * 0.08F};
    const engine::Rect box{static_cast<float>(ink.x()), static_cast<float>(ink.y()), static_cast<float>(ink.width()),
                           static_cast<float>(ink.height())};
    return engine::Inflated(engine::RotatedBounds(box, c.rotation), margin);
}

void QtPainterRenderer::DrawGlyphs(QPainter& painter, const engine::DrawCommand& c, const TextLayout& layout) {
    painter.setPen(tools_.Pen(ToRgba(c.color), 1.0, Qt::SquareCap, Qt::BevelJoin, false));
    const float top{LayoutTop(c, layout)};
    // The size of a pixel of the font on the target (the transform's scale,
    // turned or not).
    const qreal targetScale{std::sqrt(std::fabs(painter.transform().determinant()))};
    for (const TextLayout::Line& line : layout.lines) {
        const float left{LineLeft(c, line)};
        const QPointF origin{static_cast<qreal>(left), static_cast<qreal>(top)};
        qreal pixelSize{0.0};
        for (const QGlyphRun& run : line.runs) {
            pixelSize = std::max(pixelSize, run.rawFont().pixelSize());
        }
        if (pixelSize * targetScale < MinOutlinePixelSize) {
            for (const QGlyphRun& run : line.runs) {
                painter.drawGlyphRun(origin, run);
            }
            continue;
        }
        // QPainter would fill these glyphs from outlines it asks the font
        // engine for anew on every draw, which do not come out the same each
        // time: the line's kept outlines are filled instead, the same way.
        const QTransform transform{painter.transform()};
        painter.translate(origin);
        painter.fillPath(line.Outline(), tools_.SolidBrush(ToRgba(c.color)));
        painter.setTransform(transform);
    }
}

void QtPainterRenderer::DrawText(QPainter& painter, const engine::DrawList& list, const engine::DrawCommand& c) {
    const std::string_view text{list.StringOf(c)};
    const std::string_view fontKey{list.FontKeyOf(c)};
    const TextLayoutKey key{LayoutKeyOf(list, c)};
    const TextLayout& layout{layouts_.Get(key)};
    if (layout.fontMissing) {
        const bool rotated{ApplyRotation(painter, c.rotation)};
        layouts_.fonts().ReportMissing(fontKey);
        DrawEmptyFrame(painter, c.rect, c.color);
        if (rotated) {
            UndoRotation(painter);
        }
        return;
    }
    if (text.empty() || DrawTextPicture(painter, c, key, layout)) {
        return;
    }
    WarmFaceGlyphs(painter, layout);
    const bool rotated{ApplyRotation(painter, c.rotation)};
    DrawGlyphs(painter, c, layout);
    if (rotated) {
        UndoRotation(painter);
    }
}

void QtPainterRenderer::WarmFaceGlyphs(const QPainter& painter, const TextLayout& layout) {
    if (layout.faceGlyphs.empty() || layout.lines.empty() || layout.lines.front().runs.isEmpty()) {
        return;
    }
    const QRawFont raw{layout.lines.front().runs.front().rawFont()};
    const qreal scale{std::sqrt(std::fabs(painter.transform().determinant()))};
    for (const auto& [font, warmedScale] : warmedFaces_) {
        if (warmedScale == scale && font == raw) {
            return;
        }
    }
    warmedFaces_.emplace_back(raw, scale);
    if (warmScratch_.isNull()) {
        warmScratch_ = QImage{64, 64, QImage::Format_ARGB32_Premultiplied};
    }
    QPainter warm{&warmScratch_};
    warm.setRenderHint(QPainter::Antialiasing, true);
    warm.setRenderHint(QPainter::TextAntialiasing, true);
    warm.setTransform(QTransform::fromScale(scale, scale));
    warm.setPen(Qt::white);
    QGlyphRun run;
    run.setRawFont(raw);
    // A quarter pixel apart on both axes: the steps the font engine keeps rendered glyphs at.
    constexpr int Steps{4};
    for (const quint32 glyph : layout.faceGlyphs) {
        for (int sx{0}; sx < Steps; ++sx) {
            for (int sy{0}; sy < Steps; ++sy) {
                const QPointF position{(8.0 + sx / static_cast<qreal>(Steps)) / scale,
                                       (40.0 + sy / static_cast<qreal>(Steps)) / scale};
                run.setRawData(&glyph, &position, 1);
                warm.drawGlyphRun(QPointF{}, run);
            }
        }
    }
}

bool QtPainterRenderer::DrawTextPicture(QPainter& painter, const engine::DrawCommand& c, const TextLayoutKey& key,
                                        const TextLayout& layout) {
    // Only where the picture's pixels are the ones direct drawing would give:
    // unturned, at full opacity (the picture carries the text's own alpha),
    // on an image whose text blends as the picture's does, and only texts
    // that QPainter fills as outlines. Smaller ones come from its glyph
    // cache already, which blends them with a gamma a picture cannot repeat.
    if (!shortcuts_.textPictures || c.rotation.degrees != 0.0F || opacity_ != 1.0F || !pixels_.IsValid() ||
        layout.lines.empty() ||
        static_cast<float>(std::lround(c.fontPixelSize)) * placement_.scale < MinTextPicturePixelSize ||
        !TextPicturesMatch(pixelFormat_)) {
        return false;
    }
    const TextPictureCache::Key pictureKey{
        key, ToRgba(c.color), c.alignment, c.rect, placement_.scale, placement_.offsetX, placement_.offsetY};
    const TextPictureCache::Picture* picture{textPictures_.Find(pictureKey)};
    if (picture == nullptr) {
        if (!textPictures_.SeenBefore(pictureKey)) {
            return false;
        }
        // Only its ink and a margin: the same box damage tracking uses. It
        // must lie within the target: QPainter fills an outline that crosses
        // the target's edge a little differently inside too.
        const QRect box{TargetPixels(InkOf(c, layout), 1)};
        if (box.isEmpty() || !deviceRect_.contains(box) ||
            static_cast<qsizetype>(box.width()) * box.height() > MaxTextPicturePixels) {
            return false;
        }
        QImage image{box.size(), QImage::Format_ARGB32_Premultiplied};
        image.fill(Qt::transparent);
        {
            QPainter picturePainter{&image};
            picturePainter.setRenderHint(QPainter::Antialiasing, true);
            picturePainter.setRenderHint(QPainter::TextAntialiasing, true);
            picturePainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            picturePainter.setTransform(QTransform{canvasTransform_.m11(), 0.0, 0.0, canvasTransform_.m22(),
                                                   canvasTransform_.dx() - box.left(),
                                                   canvasTransform_.dy() - box.top()});
            DrawGlyphs(picturePainter, c, layout);
        }
        picture = &textPictures_.Store(pictureKey, std::move(image), box.topLeft());
    }
    if (!deviceRect_.contains(QRect{picture->topLeft, picture->image.size()})) {
        return false;
    }
    painter.setTransform(QTransform{});
    painter.drawImage(picture->topLeft, picture->image);
    painter.setTransform(canvasTransform_);
    return true;
}

bool QtPainterRenderer::TextPicturesMatch(QImage::Format format) {
    if (const auto it = textPicturesMatch_.find(format); it != textPicturesMatch_.end()) {
        return it->second;
    }
    // Draw a large text (filled as outlines) at a fraction of a pixel, in an
    // opaque and a translucent colour, once directly and once through a
    // picture, and compare.
    bool same{true};
    for (const engine::Color& colour : {engine::Color{0.9F, 0.8F, 0.5F, 1.0F}, engine::Color{1.0F, 1.0F, 1.0F, 0.5F}}) {
        const TextLayoutKey key{"Kg", engine::FontKeys::Default, 80.0F, engine::FontStyle::Bold};
        const TextLayout& layout{layouts_.Get(key)};
        if (layout.fontMissing || layout.lines.empty()) {
            same = false;
            break;
        }
        const QSize frame{static_cast<int>(layout.size.x) + 8, static_cast<int>(layout.size.y) + 8};
        QImage direct{frame, format};
        direct.fill(QColor{40, 60, 90});
        QImage composed{direct.copy()};
        QImage picture{frame, QImage::Format_ARGB32_Premultiplied};
        picture.fill(Qt::transparent);
        engine::DrawCommand c;
        c.rect = engine::Rect{3.3F, 2.7F, layout.size.x, layout.size.y};
        c.color = colour;
        for (QImage* image : {&direct, &picture}) {
            QPainter p{image};
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            DrawGlyphs(p, c, layout);
        }
        {
            QPainter p{&composed};
            p.drawImage(QPoint{0, 0}, picture);
        }
        same = same && direct == composed;
    }
    textPicturesMatch_.emplace(format, same);
    return same;
}

void QtPainterRenderer::DrawPolyline(QPainter& painter, const engine::DrawList& list, const engine::DrawCommand& c) {
    const auto points = list.PointsOf(c);
    if (points.size() < 2) {
        return;
    }
    if (lineTechnique_ == LineTechnique::Rasterizer && pixels_.IsValid()) {
        std::span<const engine::Vector2> onTarget{points};
        if (placement_.scale != 1.0F || placement_.offsetX != 0.0F || placement_.offsetY != 0.0F) {
            mapped_.resize(points.size());
            for (std::size_t i = 0; i < points.size(); ++i) {
                mapped_[i] = placement_.Map(points[i]);
            }
            onTarget = mapped_;
        }
        if (shortcuts_.denseTraces) {
            // Whether a trace is dense is decided once per paint: every area
            // paints it the same way.
            const auto index{static_cast<std::size_t>(&c - list.commands().data())};
            if (dense_[index] < 0) {
                dense_[index] = LineRasterizer::IsDenseTrace(onTarget) ? 1 : 0;
            }
            if (dense_[index] == 1) {
                LineRasterizer::DrawDenseTrace(pixels_, onTarget, c.lineWidth * placement_.scale,
                                               Premultiplied(c.color));
            } else {
                LineRasterizer::DrawSegments(pixels_, onTarget, c.lineWidth * placement_.scale, Premultiplied(c.color));
            }
        } else {
            LineRasterizer::DrawSegments(pixels_, onTarget, c.lineWidth * placement_.scale, Premultiplied(c.color));
        }
        return;
    }
    polygon_.resize(static_cast<qsizetype>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        polygon_[static_cast<qsizetype>(i)] = QPointF{static_cast<qreal>(points[i].x), static_cast<qreal>(points[i].y)};
    }
    painter.setPen(tools_.Pen(ToRgba(c.color), static_cast<qreal>(c.lineWidth), Qt::RoundCap, Qt::RoundJoin, false));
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
            painter.setBrush(tools_.SolidBrush(ToRgba(mean)));
            painter.drawConvexPolygon(corners, 3);
        }
    }
}

}  // namespace platform
