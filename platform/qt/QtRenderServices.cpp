/*
 * Owns the drawing objects of a Qt host and turns frames into pixels for a window, an image or a
 * PNG file. Paint, PaintDamage and RenderFrame all end in the one renderer, which shares its text
 * layouts with the measurer and its pictures with the catalog handed out by pictures().
 * DamagedTargetRects uses the same damage and placement to tell which window rectangles such a
 * paint changes. The kept painter is state carried from one frame to the next.
 */
#include "platform/qt/QtRenderServices.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace platform {

// Members are built in the order the class declares them, so layouts_ (made from fonts_) exists
// before the measurer and the renderer take it, and pictures_ is set before it is dereferenced
// here. Keep that order in the header.
QtRenderServices::QtRenderServices(const std::filesystem::path& assetsRoot)
    : pictures_{std::make_shared<PictureCache>(assetsRoot)},
      measurer_{std::make_shared<QtTextMeasurer>(layouts_)},
      renderer_{layouts_, *pictures_} {}

std::shared_ptr<HostGraphics> QtRenderServices::Make(const std::filesystem::path& assetsRoot) {
    return std::make_shared<QtRenderServices>(assetsRoot);
}

QtRenderServices& QtRenderServices::Of(HostCore& core) {
    auto* services = dynamic_cast<QtRenderServices*>(&core.graphics());
    if (services == nullptr) {
        std::fputs("QtRenderServices::Of: the host core was not made with QtRenderServices::Make\n", stderr);
        std::abort();
    }
    return *services;
}

void QtRenderServices::Paint(QPainter& painter, QImage* pixels, const engine::DrawList& frame,
                             const CanvasPlacement& placement) {
    renderer_.Paint(painter, pixels, frame, placement);
}

void QtRenderServices::PaintDamage(QPainter& painter, QImage* pixels, const engine::DrawList& frame,
                                   const CanvasPlacement& placement, const engine::DamageRegion& damage,
                                   const QRect& target) {
    if (damage.IsEmpty()) {
        return;
    }
    // Only a full damage touches the bars; they are filled first, around the canvas rectangle that
    // the placement gives for this frame's size.
    if (damage.IsFull()) {
        QtPainterRenderer::FillLetterbox(painter, target, placement.CanvasPixels(frame.width(), frame.height()),
                                         Qt::black);
    }
    renderer_.Paint(painter, pixels, frame, placement, damage);
}

std::size_t QtRenderServices::DamagedTargetRects(const engine::DamageRegion& damage, const CanvasPlacement& placement,
                                                 double pixelRatio, const QRect& target, std::span<QRect> out) {
    if (damage.IsEmpty() || out.empty()) {
        return 0;
    }
    if (damage.IsFull()) {
        // A whole paint also fills the bars beside the canvas.
        out[0] = target;
        return 1;
    }
    const double ratio{pixelRatio > 0.0 ? pixelRatio : 1.0};
    std::size_t count{0};
    for (const engine::Rect& r : damage.rects()) {
        if (count == out.size()) {
            break;
        }
        // Antialiased edges of a scaled canvas reach into the next pixel, hence outwards on both sides.
        const double left{std::floor((r.x * placement.scale + placement.offsetX) / ratio)};
        const double top{std::floor((r.y * placement.scale + placement.offsetY) / ratio)};
        const double right{std::ceil(((r.x + r.width) * placement.scale + placement.offsetX) / ratio)};
        const double bottom{std::ceil(((r.y + r.height) * placement.scale + placement.offsetY) / ratio)};
        // QRect's corner points are both inclusive, hence the -1: 9 to 13 becomes columns 9 to 12.
        const QRect rect{QRect{QPoint{static_cast<int>(left), static_cast<int>(top)},
                               QPoint{static_cast<int>(right) - 1, static_cast<int>(bottom) - 1}}
                             .intersected(target)};
        if (!rect.isEmpty()) {
            out[count++] = rect;
        }
    }
    return count;
}

QImage QtRenderServices::RenderFrame(const engine::DrawList& frame) {
    QImage image{frame.width(), frame.height(), QImage::Format_ARGB32_Premultiplied};
    image.fill(Qt::black);
    QPainter painter{&image};
    renderer_.Paint(painter, &image, frame, CanvasPlacement{});
    // Ended before the return, so the image is handed over with no painter active on it.
    painter.end();
    return image;
}

QPainter& QtRenderServices::KeptPainter(QPaintDevice& device) {
    // Devices are told apart by address alone, so a new device at the old one's address would pass
    // for it unless EndKeptPainter ran in between.
    if (keptDevice_ != &device || !keptPainter_.isActive()) {
        EndKeptPainter();
        keptPainter_.begin(&device);
        keptDevice_ = &device;
    }
    return keptPainter_;
}

void QtRenderServices::EndKeptPainter() {
    if (keptPainter_.isActive()) {
        keptPainter_.end();
    }
    keptDevice_ = nullptr;
}

runtime::Result<void> QtRenderServices::SaveFrame(const engine::DrawList& frame, const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) {
        // The error is not looked at here: without the directory, the save below fails and reports
        // it.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    // The picture goes to a hidden neighbour first, "shots/a.png" to "shots/.a.png.tmp", and is
    // then renamed, so a failed write leaves an existing file as it was. The format is named in
    // the save because the suffix does not tell it.
    const std::filesystem::path temporary{file.parent_path() / ("." + file.filename().string() + ".tmp")};
    const QImage image{RenderFrame(frame).convertToFormat(QImage::Format_RGB32)};
    if (!image.save(QString::fromStdString(temporary.string()), "PNG")) {
        std::filesystem::remove(temporary, ec);
        return runtime::Error{"cannot write " + file.string()};
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        // Copied before the clean-up, since remove overwrites ec.
        const std::string reason{ec.message()};
        std::filesystem::remove(temporary, ec);
        return runtime::Error{"cannot write " + file.string() + ": " + reason};
    }
    return runtime::Ok();
}

}  // namespace platform
