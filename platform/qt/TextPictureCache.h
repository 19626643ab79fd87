#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "engine/render/Rect.h"
#include "engine/render/TextStyle.h"
#include "platform/qt/TextLayoutCache.h"

namespace platform {

// Pictures of texts that did not change, so that painting them again copies
// pixels instead of rasterising glyphs (large titles are beyond the size
// Qt's glyph cache keeps and are filled as outlines every time).
//
// A picture holds the text's glyphs exactly as they land on the target,
// down to where they fall within a pixel, so the key is everything that
// places them: the layout, the colour, the alignment, the rectangle and the
// canvas placement. A key is remembered the first time it is drawn and its
// picture made the second time, so a text that changes or moves every frame
// never pays for one. At most MaxPictures pictures and MaxBytes of pixels are kept,
// the least recently used going first. Main thread only.
class TextPictureCache {
public:
    static constexpr std::size_t MaxPictures{256};
    static constexpr std::size_t MaxBytes{48U * 1024U * 1024U};

    struct Key {
        TextLayoutKey layout;
        QRgb color{0};
        engine::TextAnchor alignment{engine::TextAnchor::UpperLeft};
        engine::Rect rect{};
        float scale{1.0F};
        float offsetX{0.0F};
        float offsetY{0.0F};
    };
    struct Picture {
        QImage image;
        // Where the picture's top-left goes on the target.
        QPoint topLeft;
    };

    // The key's picture, or null.
    const Picture* Find(const Key& key);
    // Whether the key was drawn before without a picture (and remembers it).
    bool SeenBefore(const Key& key);
    const Picture& Store(const Key& key, QImage image, QPoint topLeft);

    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    struct Entry {
        std::string text;
        std::string fontKey;
        Key key;
        std::uint64_t hash{0};
        Picture picture;
    };
    using List = std::list<Entry>;

    static std::uint64_t Hash(const Key& key);
    static bool Matches(const Entry& entry, const Key& key);
    void EvictBeyondBudget();

    List entries_;  // most recently used first
    std::unordered_multimap<std::uint64_t, List::iterator> index_;
    std::size_t bytes_{0};
    std::array<std::uint64_t, 128> seen_{};
    std::size_t seenNext_{0};
};

}  // namespace platform
