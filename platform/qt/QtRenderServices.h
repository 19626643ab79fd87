#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>

#include "engine/render/DamageRegion.h"
#include "engine/render/DrawList.h"
#include "platform/common/HostCore.h"
#include "platform/common/HostGraphics.h"
#include "platform/qt/FontBook.h"
#include "platform/qt/PictureCache.h"
#include "platform/qt/QtPainterRenderer.h"
#include "platform/qt/QtTextMeasurer.h"
#include "platform/qt/TextLayoutCache.h"

namespace platform {

// The drawing side of both desktop hosts: fonts, text layouts, pictures, the text measurer and picture catalog
// the GUI asks, and the QPainter renderer, which paints a frame into a window's back buffer or into an image
// (screenshots, PNG). Needs a QGuiApplication. Main thread only.
class QtRenderServices final : public HostGraphics {
public:
    explicit QtRenderServices(const std::filesystem::path& assetsRoot);

    // The factory a host core's setup takes.
    static std::shared_ptr<HostGraphics> Make(const std::filesystem::path& assetsRoot);
    // The services of a core made with Make; a core with other graphics is a programmer's mistake.
    static QtRenderServices& Of(HostCore& core);

    std::shared_ptr<engine::TextMeasurer> measurer() override { return measurer_; }
    std::shared_ptr<engine::PictureCatalog> pictures() override { return pictures_; }
    runtime::Result<void> SaveFrame(const engine::DrawList& frame, const std::filesystem::path& file) override;

    // Paints a frame onto an open painter; `pixels` is the image behind it when there is one.
    void Paint(QPainter& painter, QImage* pixels, const engine::DrawList& frame, const CanvasPlacement& placement);
    // Paints the `damage` of a frame onto an open painter over what its target kept from the frame painted
    // before. A whole damage paints the whole canvas and fills the bars of `target` (the painter's whole target,
    // in its pixels) beside it; any other leaves the bars as they are.
    void PaintDamage(QPainter& painter, QImage* pixels, const engine::DrawList& frame, const CanvasPlacement& placement,
                     const engine::DamageRegion& damage, const QRect& target);
    // The rectangles of `target` (in pixels divided by `pixelRatio`, as a window counts them) that a paint of
    // `damage` placed by `placement` changes, rounded outwards and clipped to the target. Writes at most
    // out.size() of them (a full damage is one) and returns how many.
    static std::size_t DamagedTargetRects(const engine::DamageRegion& damage, const CanvasPlacement& placement,
                                          double pixelRatio, const QRect& target, std::span<QRect> out);
    // A frame painted at its own size on black.
    QImage RenderFrame(const engine::DrawList& frame);
    // A painter kept open on `device` from frame to frame, so a frame's paint does not pay for setting up a
    // painter (and its allocations) every time; asking for another device ends the painter on the old one. The
    // renderer sets the painter's whole state at the start of each paint.
    QPainter& KeptPainter(QPaintDevice& device);
    // Ends the kept painter; call it before its device goes away or is resized.
    void EndKeptPainter();

    FontBook& fonts() { return fonts_; }
    TextLayoutCache& layouts() { return layouts_; }
    PictureCache& pictureCache() { return *pictures_; }
    QtPainterRenderer& renderer() { return renderer_; }

private:
    FontBook fonts_;
    TextLayoutCache layouts_{fonts_};
    std::shared_ptr<PictureCache> pictures_;
    std::shared_ptr<QtTextMeasurer> measurer_;
    QtPainterRenderer renderer_;
    QPainter keptPainter_;
    QPaintDevice* keptDevice_{nullptr};
};

}  // namespace platform
