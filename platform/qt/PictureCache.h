#pragma once

#include <QImage>
#include <QSvgRenderer>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/PictureCatalog.h"

namespace platform {

// The pictures of the assets folder, loaded on first use: SVG through QtSvg
// (drawn afresh at each size it is shown at, so it stays sharp) and PNG
// through QImage (scaled smoothly). Each picture keeps the few sizes and tints
// it was last painted with, so a steady frame paints from memory. A picture
// that is missing or unreadable is logged once when it is first painted and
// drawn as an empty frame. Needs a QGuiApplication. Main thread only.
class PictureCache final : public engine::PictureCatalog {
public:
    explicit PictureCache(std::filesystem::path assetsRoot);
    ~PictureCache() override;

    // The picture at `width` x `height` pixels multiplied by `tint`
    // (premultiplied ARGB), or nothing when it cannot be loaded.
    const QImage* Get(std::uint32_t pictureId, std::string_view assetPath, int width, int height,
                      const engine::Color& tint);
    std::optional<engine::Vector2> PictureSize(std::string_view assetPath) override;
    bool IsMissing(std::uint32_t pictureId, std::string_view assetPath);

    const std::filesystem::path& root() const { return root_; }

private:
    struct Variant {
        int width{0};
        int height{0};
        std::uint32_t tint{0};
        std::uint64_t lastUsed{0};
        QImage image;
    };
    struct Entry {
        bool missing{false};
        bool reported{false};
        std::unique_ptr<QSvgRenderer> svg;
        QImage bitmap;
        engine::Vector2 naturalSize{};
        std::vector<Variant> variants;
    };

    Entry& Load(std::uint32_t pictureId, std::string_view assetPath);
    QImage Render(const Entry& entry, int width, int height) const;

    std::filesystem::path root_;
    std::unordered_map<std::uint32_t, Entry> entries_;
    std::uint64_t uses_{0};
};

}  // namespace platform
