#include "platform/qt/QtRenderServices.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace platform {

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

QImage QtRenderServices::RenderFrame(const engine::DrawList& frame) {
    QImage image{frame.width(), frame.height(), QImage::Format_ARGB32_Premultiplied};
    image.fill(Qt::black);
    QPainter painter{&image};
    renderer_.Paint(painter, &image, frame, CanvasPlacement{});
    painter.end();
    return image;
}

runtime::Result<void> QtRenderServices::SaveFrame(const engine::DrawList& frame, const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    const std::filesystem::path temporary{file.parent_path() / ("." + file.filename().string() + ".tmp")};
    const QImage image{RenderFrame(frame).convertToFormat(QImage::Format_RGB32)};
    if (!image.save(QString::fromStdString(temporary.string()), "PNG")) {
        std::filesystem::remove(temporary, ec);
        return runtime::Error{"cannot write " + file.string()};
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        const std::string reason{ec.message()};
        std::filesystem::remove(temporary, ec);
        return runtime::Error{"cannot write " + file.string() + ": " + reason};
    }
    return runtime::Ok();
}

}  // namespace platform
