#pragma once

#include <QGlyphRun>
#include <QList>
#include <QPainterPath>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <array>
#include <cstdint>
#include <deque>
#include <span>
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
    // For a short text: every glyph its face lays short texts out with (the
    // renderer has the font engine render them all once).
    std::span<const quint32> faceGlyphs{};
};

// Layouts by key, shared by the text measurer and the renderer. Entries not
// used for a while are dropped at FinishFrame. Main thread only.
//
// Short texts of digits and number signs (a value, a percentage, a clock)
// change many times a second and rarely come back while still kept. They are
// laid out from the face's own glyphs, advances and pair spacings, which a
// first layout of every pair of those characters through Qt's shaper gives
// (and a second one checks; a face whose shaping does more keeps the shaper
// for them). Their entries, when dropped, are kept for the next short texts,
// so a steady frame lays them out without allocating.
class TextLayoutCache {
public:
    explicit TextLayoutCache(FontBook& fonts) : fonts_{fonts} {}

    const TextLayout& Get(const TextLayoutKey& key);
    // Called once per painted frame: forgets layouts unused for many frames.
    void FinishFrame();
    std::size_t size() const { return entries_.size(); }
    // Dropped entries of short texts, kept for the next ones.
    std::size_t spareEntries() const { return spare_.size(); }
    FontBook& fonts() { return fonts_; }

    // Lays a text out without the cache.
    static TextLayout Build(FontBook& fonts, const TextLayoutKey& key);

    // The characters of short texts: a space, digits and . , : ; % + - / ( ).
    static constexpr std::size_t ShortTextCharacters{21};
    static constexpr std::size_t MaxShortTextLength{40};

private:
    struct Entry {
        std::string text;
        std::string fontKey;
        TextLayoutKey params;
        TextLayout layout;
        std::uint64_t lastUsedFrame{0};
        // Laid out as a short text: its one run's glyphs are these.
        bool shortText{false};
        std::vector<quint32> glyphIndexes;
        std::vector<QPointF> glyphPositions;
    };
    // What short texts in one font, size, style and line spacing are laid out from.
    struct Face {
        std::string fontKey;
        float pixelSize{0.0F};
        engine::FontStyle fontStyle{engine::FontStyle::Normal};
        float lineSpacing{1.0F};
        bool usable{false};
        QRawFont raw;
        // The font's line height and the baseline of the line, as the shaper places them.
        qreal lineHeight{0.0};
        qreal baseline{0.0};
        std::array<quint32, ShortTextCharacters> glyphs{};
        std::array<qreal, ShortTextCharacters> advances{};
        std::array<QRectF, ShortTextCharacters> bounds{};
        // Extra space between two characters (pair kerning).
        std::array<qreal, ShortTextCharacters * ShortTextCharacters> pairs{};
    };
    using Map = std::unordered_multimap<std::uint64_t, Entry>;

    static std::uint64_t Hash(const TextLayoutKey& key);
    static bool Matches(const Entry& entry, const TextLayoutKey& key);
    // The short-text characters of `text`, or 0 when it is not a short text.
    static std::size_t ShortTextCodes(std::string_view text, std::array<std::uint8_t, MaxShortTextLength>& codes);
    const Face* FaceFor(const TextLayoutKey& key);
    static Face MakeFace(FontBook& fonts, const TextLayoutKey& key);
    // Lays `codes` out into `entry` (keeping its buffers); false when it does not fit in one line.
    static bool LayOutShortText(const Face& face, const TextLayoutKey& key, std::span<const std::uint8_t> codes,
                                Entry& entry);

    FontBook& fonts_;
    Map entries_;
    // A deque: layouts point at their face's glyphs.
    std::deque<Face> faces_;
    // Dropped short-text entries, kept for the next ones.
    std::vector<Map::node_type> spare_;
    std::uint64_t frame_{0};
};

}  // namespace platform
