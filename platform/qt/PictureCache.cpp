/*
 * Serves pictures as ready-to-paint images, keyed by id, size and tint. A request first finds or
 * loads the picture's entry, then looks for a matching variant in it, and only on a miss renders
 * the source, tints the result and stores it. Failed loads are kept as entries too, so the disk is
 * tried once per id. A use counter shared by all the pictures orders the variants by age, and the
 * oldest of a full picture gives way.
 */
#include "platform/qt/PictureCache.h"

#include <QFile>
#include <QPainter>
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"

namespace platform {

namespace {

// Sizes and tints kept per picture; an animated tint cycles through more and
// simply recomputes the oldest.
constexpr std::size_t VariantsPerPicture{6};

// The packed value is both the cache key and what ApplyTint multiplies by, so tints that round to
// the same four bytes share one variant.
std::uint32_t PackTint(const engine::Color& c) {
    using engine::Color;
    return (static_cast<std::uint32_t>(Color::To8(c.a)) << 24U) | (static_cast<std::uint32_t>(Color::To8(c.r)) << 16U) |
           (static_cast<std::uint32_t>(Color::To8(c.g)) << 8U) | static_cast<std::uint32_t>(Color::To8(c.b));
}

// Multiplies in place. For example, opaque red 0xFFFF0000 under tint 0x80FFFFFF becomes
// 0x80800000: red shrinks along with alpha, which keeps the pixel premultiplied.
void ApplyTint(QImage& image, std::uint32_t tint) {
    if (tint == 0xFFFFFFFFU) {
        return;
    }
    const std::uint32_t ta{tint >> 24U};
    const std::uint32_t tr{(tint >> 16U) & 0xFFU};
    const std::uint32_t tg{(tint >> 8U) & 0xFFU};
    const std::uint32_t tb{tint & 0xFFU};
    // Rounded v * k / 255 without a division: 255 and 128 give 32768, then (32768 + 128) >> 8 =
    // 128.
    const auto scale = [](std::uint32_t v, std::uint32_t k) {
        std::uint32_t t{v * k + 128U};
        return (t + (t >> 8U)) >> 8U;
    };
    for (int y = 0; y < image.height(); ++y) {
        // The non-const scanLine detaches shared pixels, so tinting a variant that Render returned
        // straight from the entry's bitmap leaves that bitmap untouched.
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const std::uint32_t p{row[x]};
            // Premultiplied: the colour channels take the tint's colour and
            // alpha, the alpha takes the tint's alpha.
            const std::uint32_t a{scale(p >> 24U, ta)};
            const std::uint32_t r{scale(scale((p >> 16U) & 0xFFU, tr), ta)};
            const std::uint32_t g{scale(scale((p >> 8U) & 0xFFU, tg), ta)};
            const std::uint32_t b{scale(scale(p & 0xFFU, tb), ta)};
            row[x] = (a << 24U) | (r << 16U) | (g << 8U) | b;
        }
    }
}

}  // namespace

PictureCache::PictureCache(std::filesystem::path assetsRoot) : root_{std::move(assetsRoot)} {}

PictureCache::~PictureCache() = default;

// The path counts only on the first call for an id; later calls return the stored entry, even a
// missing one. The reference survives later insertions, as unordered_map does not move its
// elements.
PictureCache::Entry& PictureCache::Load(std::uint32_t pictureId, std::string_view assetPath) {
    if (const auto it = entries_.find(pictureId); it != entries_.end()) {
        return it->second;
    }
    Entry entry;
    const std::filesystem::path file{root_ / std::filesystem::path{std::string{assetPath}}};
    const QString name{QString::fromStdString(file.string())};
    const bool isSvg{assetPath.size() >= 4 && (assetPath.ends_with(".svg") || assetPath.ends_with(".SVG"))};
    // Asset paths come from scene data; one that climbs out of the assets
    // folder is treated as missing rather than read.
    const std::filesystem::path relative{std::string{assetPath}};
    bool escapes{relative.is_absolute() || relative.has_root_name()};
    // Any ".." part rejects the path, even one like "a/../b.png" that would stay inside.
    for (const auto& part : relative) {
        escapes = escapes || part == "..";
    }
    if (escapes || !QFile::exists(name)) {
        entry.missing = true;
    } else if (isSvg) {
        entry.svg = std::make_unique<QSvgRenderer>(name);
        if (!entry.svg->isValid()) {
            entry.missing = true;
            entry.svg.reset();
        } else {
            const QSizeF size{entry.svg->viewBoxF().size()};
            entry.naturalSize = engine::Vector2{static_cast<float>(size.width()), static_cast<float>(size.height())};
        }
    } else {
        // An unreadable file gives a null image, which stays null through the conversion and is
        // caught below.
        entry.bitmap = QImage{name}.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (entry.bitmap.isNull()) {
            entry.missing = true;
        } else {
            entry.naturalSize =
                engine::Vector2{static_cast<float>(entry.bitmap.width()), static_cast<float>(entry.bitmap.height())};
        }
    }
    return entries_.emplace(pictureId, std::move(entry)).first->second;
}

QImage PictureCache::Render(const Entry& entry, int width, int height) const {
    if (entry.svg) {
        QImage image{width, height, QImage::Format_ARGB32_Premultiplied};
        // A new QImage's pixels are uninitialised, and the SVG need not cover them all.
        image.fill(Qt::transparent);
        QPainter painter{&image};
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        entry.svg->render(&painter, QRectF{0.0, 0.0, static_cast<qreal>(width), static_cast<qreal>(height)});
        painter.end();
        return image;
    }
    if (entry.bitmap.width() == width && entry.bitmap.height() == height) {
        return entry.bitmap;
    }
    // Smooth scaling may change the format, while ApplyTint relies on 32-bit premultiplied pixels.
    return entry.bitmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The pointer leads into the entry's variant vector, so use it before the next Get: adding a
// variant can move the images, and a full picture overwrites one.
const QImage* PictureCache::Get(std::uint32_t pictureId, std::string_view assetPath, int width, int height,
                                const engine::Color& tint) {
    Entry& entry{Load(pictureId, assetPath)};
    if (entry.missing) {
        // The GUI reports the pictures it knows are missing and draws their
        // frames itself; this covers a draw list that names one anyway.
        if (!entry.reported) {
            entry.reported = true;
            engine::Log::Warning(std::string{"Picture not found: "}.append(assetPath));
        }
        return nullptr;
    }
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    const std::uint32_t packed{PackTint(tint)};
    ++uses_;
    for (Variant& v : entry.variants) {
        if (v.width == width && v.height == height && v.tint == packed) {
            v.lastUsed = uses_;
            return &v.image;
        }
    }
    Variant variant{width, height, packed, uses_, Render(entry, width, height)};
    ApplyTint(variant.image, packed);
    if (entry.variants.size() < VariantsPerPicture) {
        entry.variants.push_back(std::move(variant));
        return &entry.variants.back().image;
    }
    // With last uses 7, 3, 9, 5, 8 and 6, the variant stamped 3 is replaced.
    auto oldest = std::min_element(entry.variants.begin(), entry.variants.end(),
                                   [](const Variant& a, const Variant& b) { return a.lastUsed < b.lastUsed; });
    *oldest = std::move(variant);
    return &oldest->image;
}

std::optional<engine::Vector2> PictureCache::PictureSize(std::string_view assetPath) {
    const Entry& entry{Load(engine::DrawList::PictureIdOf(assetPath), assetPath)};
    if (entry.missing) {
        return std::nullopt;
    }
    return entry.naturalSize;
}

// May load the picture, but leaves `reported` alone, so a later Get still logs the warning.
bool PictureCache::IsMissing(std::uint32_t pictureId, std::string_view assetPath) {
    return Load(pictureId, assetPath).missing;
}

}  // namespace platform
