#pragma once

#include <QGlyphRun>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/TextStyle.h"
#include "engine/render/Vector2.h"
#include "platform/qt/FontBook.h"

namespace platform {

// What a text is laid out from. Two texts with equal keys look the same.
struct TextLayoutKey {
    std::string_view text;
    std::string_view fontKey;
    float pixelSize{14.0F};
    engine::FontStyle fontStyle{engine::FontStyle::Normal};
    float lineSpacing{1.0F};
    // Zero or less: no wrapping.
    float wrapWidth{0.0F};
};

// A text shaped and broken into lines once and kept as glyph runs, so that
// measuring and painting agree and painting skips the shaping (which is most
// of the cost of drawText). Lines are at x = 0; the painter aligns each line.
struct TextLayout {
    struct Line {
        QList<QGlyphRun> runs;
        float width{0.0F};
        // The box of the line's glyph outlines, from the line's start (x 0)
        // and the layout's top; empty for a line without ink.
        QRectF ink;
        // The line's glyph outlines, made the first time the line is drawn
        // at a size that is filled as outlines (see Outline).
        mutable QPainterPath outline;
        mutable bool outlined{false};

        // The outlines of all the line's glyphs, placed as the runs place
        // them. The font engine's outlines of a glyph are not the same each
        // time it is asked: they shift slightly with what the face loaded
        // before (another size, another text). A text drawn from these kept
        // outlines gives the same pixels every time it is painted.
        const QPainterPath& Outline() const;
    };
    std::vector<Line> lines;
    engine::Vector2 size{};
    // Glyphs that the fonts had no glyph for (shown as the missing-glyph box).
    int missingGlyphs{0};
    bool fontMissing{false};
};

// Layouts by key, shared by the text measurer and the renderer. Entries not
// used for a while are dropped at FinishFrame. Main thread only.
class TextLayoutCache {
public:
    explicit TextLayoutCache(FontBook& fonts) : fonts_{fonts} {}

    const TextLayout& Get(const TextLayoutKey& key);
    // Called once per painted frame: forgets layouts unused for many frames.
    void FinishFrame();
    std::size_t size() const { return entries_.size(); }
    FontBook& fonts() { return fonts_; }

    // Lays a text out without the cache.
    static TextLayout Build(FontBook& fonts, const TextLayoutKey& key);

private:
    struct Entry {
        std::string text;
        std::string fontKey;
        TextLayoutKey params;
        TextLayout layout;
        std::uint64_t lastUsedFrame{0};
    };

    static std::uint64_t Hash(const TextLayoutKey& key);
    static bool Matches(const Entry& entry, const TextLayoutKey& key);

    FontBook& fonts_;
    std::unordered_multimap<std::uint64_t, Entry> entries_;
    std::uint64_t frame_{0};
};

}  // namespace platform
