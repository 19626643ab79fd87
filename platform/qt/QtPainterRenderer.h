#pragma once

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "platform/qt/LineRasterizer.h"
#include "platform/qt/MeshRasterizer.h"
#include "platform/qt/PictureCache.h"
#include "platform/qt/PixelTarget.h"
#include "platform/qt/TextLayoutCache.h"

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
};

// How polylines are drawn. The rasteriser is the default; QPainter's pen is
// kept for targets whose pixels cannot be reached and for comparison.
enum class LineTechnique { Rasterizer, PainterPen };

// Paints a draw list with QPainter onto a QImage: rectangles, rounded
// rectangles, gradients, pictures (tinted, filled, rotated), text from cached
// glyph runs, clips and opacity. Polylines and meshes go through the
// rasterisers that write the image's pixels directly, because QPainter's wide
// antialiased pens are two orders of magnitude slower. Missing pictures and
// fonts draw as empty frames of the element's size. Main thread only.
class QtPainterRenderer final : public engine::Renderer {
public:
    QtPainterRenderer(TextLayoutCache& layouts, PictureCache& pictures);

    // The image painted by Render, and where the canvas lies on it. The image
    // must outlive the next Render call.
    void SetTarget(QImage* image, CanvasPlacement placement = {});
    void Render(const engine::DrawList& list) override;
    // Paints onto an open painter. `pixels` is the image the painter paints
    // on (null when it is not an image: polylines and meshes then use
    // QPainter too).
    void Paint(QPainter& painter, QImage* pixels, const engine::DrawList& list, CanvasPlacement placement);

    void SetLineTechnique(LineTechnique technique) { lineTechnique_ = technique; }

private:
    void DrawFilledRect(QPainter& painter, const engine::DrawCommand& c);
    void DrawRectFrame(QPainter& painter, const engine::DrawCommand& c);
    void DrawGradient(QPainter& painter, const engine::DrawCommand& c);
    void DrawPicture(QPainter& painter, const engine::DrawList& list, const engine::DrawCommand& c);
    void DrawText(QPainter& painter, const engine::DrawList& list, const engine::DrawCommand& c);
    void DrawPolyline(QPainter& painter, const engine::DrawList& list, const engine::DrawCommand& c);
    void DrawMesh(QPainter& painter, const engine::DrawList& list, const engine::DrawCommand& c);
    void DrawEmptyFrame(QPainter& painter, const engine::Rect& rect, const engine::Color& color);
    void SetClip(QPainter& painter, const engine::Rect* rect);
    PremultipliedColor Premultiplied(const engine::Color& color) const;

    TextLayoutCache& layouts_;
    PictureCache& pictures_;
    QImage* target_{nullptr};
    CanvasPlacement targetPlacement_{};
    LineTechnique lineTechnique_{LineTechnique::Rasterizer};

    // State of the list being painted.
    CanvasPlacement placement_{};
    PixelTarget pixels_{};
    QRect canvasPixels_{};
    float opacity_{1.0F};
    MeshRasterizer meshRasterizer_;
    std::vector<engine::Vector2> mapped_;
    QPolygonF polygon_;
};

}  // namespace platform
