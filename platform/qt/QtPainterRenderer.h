#pragma once

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRawFont>
#include <array>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "engine/render/DamageRegion.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextInkBounds.h"
#include "platform/qt/LineRasterizer.h"
#include "platform/qt/MeshRasterizer.h"
#include "platform/qt/PaintTools.h"
#include "platform/qt/PictureCache.h"
#include "platform/qt/PixelTarget.h"
#include "platform/qt/QtCameraPicture.h"
#include "platform/qt/RoundedRectRasterizer.h"
#include "platform/qt/TextLayoutCache.h"
#include "platform/qt/TextPictureCache.h"

namespace platform {

// Where the device's canvas lands on the target: device pixel (x, y) is
// painted at (x * scale + offsetX, y * scale + offsetY). Offscreen targets use
// the identity; a window scales the canvas to fit and centres it.
struct CanvasPlacement {
    float scale{1.0F};
    float offsetX{0.0F};
    float offsetY{0.0F};

    // The placement that fits a canvas into a target, keeping its aspect.
    static CanvasPlacement Fit(int canvasWidth, int canvasHeight, int targetWidth, int targetHeight);
    engine::Vector2 Map(const engine::Vector2& p) const { return {p.x * scale + offsetX, p.y * scale + offsetY}; }
    engine::Vector2 Unmap(const engine::Vector2& p) const { return {(p.x - offsetX) / scale, (p.y - offsetY) / scale}; }
    // The target pixels a canvas of this size covers: what the renderer
    // paints and clips to.
    QRect CanvasPixels(int canvasWidth, int canvasHeight) const;
};

// How polylines are drawn. The rasteriser is the default; QPainter's pen is
// kept for targets whose pixels cannot be reached and for comparison.
enum class LineTechnique { Rasterizer, PainterPen };

// The ways a paint saves work without changing a pixel. All on by default;
// off, a paint does what a plain painter would (clear, then every command in
// order, dense traces segment by segment), which tests compare against.
struct PaintShortcuts {
    // Start each painted area at the last command that covers it opaquely.
    bool skipCoveredCommands{true};
    // Draw unchanged texts from pictures of them.
    bool textPictures{true};
    // Draw traces with more points than pixel columns column by column.
    bool denseTraces{true};
    // Write opaque rectangles that lie on whole pixels straight into the
    // image, which needs no clip from QPainter.
    bool directFills{true};
};

// Paints a draw list with QPainter onto a QImage: rectangles, rounded
// rectangles, gradients, pictures (tinted, filled, rotated), text from cached
// glyph runs or pictures of them, clips and opacity. Polylines, meshes and
// unturned rounded rectangles go through the rasterisers that write the
// image's pixels directly, because QPainter's wide antialiased pens are two
// orders of magnitude slower and its path fills allocate.
// Missing pictures and fonts draw as empty frames of the element's size.
//
// A paint can be limited to a damage region: each of its rectangles is
// painted on its own, clipped, with only the commands that reach it, over
// what the target kept from the previous paint. Within an area the paint
// starts at the last command that covers it opaquely (a full-screen backdrop,
// the panel under a graph), so what lies below is neither painted nor
// cleared. Pens, brushes, layouts and pictures are kept between frames, so a
// steady frame allocates nothing but what QPainter needs for a clip. Main
// thread only.
class QtPainterRenderer final : public engine::Renderer, public engine::TextInkBounds {
public:
    QtPainterRenderer(TextLayoutCache& layouts, PictureCache& pictures);

    // The image painted by Render, and where the canvas lies on it. The image
    // must outlive the next Render call.
    void SetTarget(QImage* image, CanvasPlacement placement = {});
    void Render(const engine::DrawList& list) override;
    void Render(const engine::DrawList& list, const engine::DamageRegion& damage) override;
    engine::TextInkBounds* textInk() override { return this; }
    engine::Rect TextInk(const engine::DrawList& list, const engine::DrawCommand& command) override;

    // Paints onto an open painter. `pixels` is the image the painter paints
    // on (null when it is not an image: polylines and meshes then use
    // QPainter too). The first form paints the whole list; the second only
    // `damage` (device pixels of the list), over what the target shows from
    // the list painted before.
    void Paint(QPainter& painter, QImage* pixels, const engine::DrawList& list, CanvasPlacement placement);
    void Paint(QPainter& painter, QImage* pixels, const engine::DrawList& list, CanvasPlacement placement,
               const engine::DamageRegion& damage);
    // The target pixels the last paint wrote: the areas a window flushes.
    std::span<const QRect> paintedAreas() const { return std::span<const QRect>{areas_.data(), areaCount_}; }
    // Fills the parts of `target` outside `canvas` (the bars beside a canvas
    // fitted into a window of another shape), which no paint touches.
    static void FillLetterbox(QPainter& painter, const QRect& target, const QRect& canvas, const QColor& color);

    void SetLineTechnique(LineTechnique technique) { lineTechnique_ = technique; }
    void SetShortcuts(const PaintShortcuts& shortcuts) { shortcuts_ = shortcuts; }
    const TextPictureCache& textPictures() const { return textPictures_; }

private:
    // The clip and opacity in effect at a command.
    struct State {
        bool hasClip{false};
        engine::Rect clip{};
        float opacity{1.0F};
    };

    void Begin(QPainter& painter, QImage* pixels, const engine::DrawList& list, CanvasPlacement placement);
    void PaintArea(QPainter& painter, const engine::DrawList& list, const QRect& area, bool cull);
    // Widens the areas to be painted over the small texts that cross their edges.
    void GrowAreasOverTexts(const engine::DrawList& list);
    void Draw(QPainter& painter, const engine::DrawList& list, const engine::DrawCommand& c);
    // Fills the area being painted, unclipped and unturned.
    void FillArea(QPainter& painter, const QColor& color, QPainter::CompositionMode mode);
    bool CoversOpaquely(const engine::DrawCommand& c, const State& state, const QRect& area) const;
    QRect TargetPixels(const engine::Rect& deviceRect, int margin) const;
    void SetCommandClip(const engine::Rect* rect);
    // The clip in effect, also set for the rasterisers; empty when it leaves
    // nothing to paint.
    QRect UpdateClip();
    // Gives the painter that clip, making a new clip object only when the
    // painter holds another one.
    void ApplyPainterClip(QPainter& painter, const QRect& clip);
    void SetClipping(QPainter& painter, bool enabled);
    bool FillDirectly(const engine::DrawCommand& c, const QRect& clip);
    // Rounded rectangles, filled or outlined, written into the image by the
    // rasteriser (QPainter fills them as paths, allocating and queueing pool tasks).
    bool DrawRoundedDirectly(const engine::DrawCommand& c);
    void SetOpacity(QPainter& painter, float opacity);

    void DrawFilledRect(QPainter& painter, const engine::DrawCommand& c);
    void DrawRectFrame(QPainter& painter, const engine::DrawCommand& c);
    void DrawGradient(QPainter& painter, const engine::DrawCommand& c);
    void DrawPicture(QPainter& painter, const engine::DrawList& list, const engine::DrawCommand& c);
    void DrawText(QPainter& painter, const engine::DrawList& list, const engine::DrawCommand& c);
    bool DrawTextPicture(QPainter& painter, const engine::DrawCommand& c, const TextLayoutKey& key,
                         const TextLayout& layout);
    static engine::Rect InkOf(const engine::DrawCommand& c, const TextLayout& layout);
    void DrawGlyphs(QPainter& painter, const engine::DrawCommand& c, const TextLayout& layout);
    // Has the font engine render each glyph of a short text's face at every sub-pixel position once, at the
    // painter's scale, so that a value drawn later never makes it load one in a frame.
    void WarmFaceGlyphs(const QPainter& painter, const TextLayout& layout);
    void DrawPolyline(QPainter& painter, const engine::DrawList& list, const engine::DrawCommand& c);
    void DrawMesh(QPainter& painter, const engine::DrawList& list, const engine::DrawCommand& c);
    void DrawEmptyFrame(QPainter& painter, const engine::Rect& rect, const engine::Color& color);
    bool ApplyRotation(QPainter& painter, const engine::Rotation2D& rotation);
    void UndoRotation(QPainter& painter);
    PremultipliedColor Premultiplied(const engine::Color& color) const;
    // Whether a text drawn through a picture gives the same pixels as drawn
    // directly on an image of this format (checked once per format).
    bool TextPicturesMatch(QImage::Format format);

    TextLayoutCache& layouts_;
    PictureCache& pictures_;
    QImage* target_{nullptr};
    CanvasPlacement targetPlacement_{};
    LineTechnique lineTechnique_{LineTechnique::Rasterizer};
    PaintShortcuts shortcuts_{};
    PaintTools tools_;
    TextPictureCache textPictures_;
    // The live pictures (the camera's, a video player's), made again only when their source has a new one.
    QtCameraPicture livePictures_;
    std::map<QImage::Format, bool> textPicturesMatch_;

    // State of the list being painted.
    CanvasPlacement placement_{};
    QTransform canvasTransform_{};
    PixelTarget pixels_{};
    QImage::Format pixelFormat_{QImage::Format_Invalid};
    QRect canvasPixels_{};
    QRect deviceRect_{};
    QRect area_{};
    bool hasCommandClip_{false};
    QRect commandClip_{};
    // The clip the painter holds (set by this paint) and whether it is on.
    bool holdsClip_{false};
    // The paint culls, so bounds_ holds every command's target pixels.
    bool boundsKnown_{false};
    QRect heldClip_{};
    bool clipEnabled_{false};
    // The command being drawn is cut to shapeClip_ (target pixels) itself.
    bool clipByShape_{false};
    QRect shapeClip_{};
    float opacity_{1.0F};
    std::array<QRect, engine::DamageRegion::MaxRects + 1> areas_{};
    std::size_t areaCount_{0};
    std::vector<QRect> bounds_;
    // Per polyline of the list being painted: -1 not yet known, 1 a dense trace.
    std::vector<std::int8_t> dense_;
    // Short-text faces whose glyphs the font engine has rendered, by scale.
    std::vector<std::pair<QRawFont, qreal>> warmedFaces_;
    QImage warmScratch_;
    MeshRasterizer meshRasterizer_;
    RoundedRectRasterizer roundedRasterizer_;
    std::vector<engine::Vector2> mapped_;
    QPolygonF polygon_;
};

}  // namespace platform
