/*
 * Turns a text and its style into positioned glyph runs and hands the same result out again while
 * it stays in use. A lookup goes by hash and then by full comparison; on a miss, a short text is
 * placed by table arithmetic from a learned face, and whatever that path declines goes through
 * QTextLayout in Build. Faces are themselves learned from Build's output and checked against it,
 * so both paths should agree. FinishFrame advances the frame counter that Get stamps on entries,
 * and a reference from Get holds until FinishFrame drops its entry.
 */
#include "platform/qt/TextLayoutCache.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <bit>
#include <cmath>

namespace platform {

namespace {

// Layouts unused for this many frames are dropped.
constexpr std::uint64_t KeepFrames{120};

// Short texts are laid out by the cache below this size; QPainter fills larger glyphs as outlines, which a
// layout makes and keeps the first time it is drawn.
constexpr float MaxShortTextPixelSize{56.0F};
// Dropped short-text entries kept for the next ones.
constexpr std::size_t MaxSpareEntries{64};

// The characters of short texts in code order. (The minus sign is not among them: the Latin face has none, and
// a text that takes a glyph from another face is the shaper's.)
constexpr std::string_view ShortTextAscii{" 0123456789.,:;%+-/()"};

void AppendShortTextCharacter(std::string& text, std::size_t code) { text += ShortTextAscii[code]; }

// Order matters here: the running hash feeds back through its shifts, so the same values mixed in
// another order give another result.
std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ULL + (hash << 6U) + (hash >> 2U);
    return hash;
}

std::uint64_t HashBytes(std::uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

}  // namespace

// Built lazily and kept in mutable members, so a const layout can fill it in on the first draw.
// LayOutShortText clears the outlined flag when it reuses a line, which makes the next call
// rebuild the path.
const QPainterPath& TextLayout::Line::Outline() const {
    if (!outlined) {
        outline = QPainterPath{};
        // With winding fill, overlapping contours of neighbouring glyphs stay solid; the default
        // odd-even rule would leave holes where they overlap.
        outline.setFillRule(Qt::WindingFill);
        for (const QGlyphRun& run : runs) {
            const QRawFont raw{run.rawFont()};
            const auto indexes = run.glyphIndexes();
            const auto positions = run.positions();
            for (qsizetype k = 0; k < indexes.size() && k < positions.size(); ++k) {
                outline.addPath(raw.pathForGlyph(indexes[k]).translated(positions[k]));
            }
        }
        outlined = true;
    }
    return outline;
}

// Has to treat as equal whatever Matches treats as equal, so a wrap width of -1 hashes like 0.
// Mixing in the text's length marks where the text ends and the font key begins: "ab" with "c" is
// not fed in the same way as "a" with "bc".
std::uint64_t TextLayoutCache::Hash(const TextLayoutKey& key) {
    std::uint64_t h{HashBytes(14695981039346656037ULL, key.text)};
    h = HashBytes(Mix(h, key.text.size()), key.fontKey);
    h = Mix(h, std::bit_cast<std::uint32_t>(key.pixelSize));
    h = Mix(h, static_cast<std::uint64_t>(key.fontStyle));
    h = Mix(h, std::bit_cast<std::uint32_t>(key.lineSpacing));
    h = Mix(h, std::bit_cast<std::uint32_t>(key.wrapWidth > 0.0F ? key.wrapWidth : 0.0F));
    return h;
}

// Equal hashes do not prove equal keys, so each field is compared. The text and font key are read
// from the entry's own strings.
bool TextLayoutCache::Matches(const Entry& entry, const TextLayoutKey& key) {
    const float wrap{key.wrapWidth > 0.0F ? key.wrapWidth : 0.0F};
    const float entryWrap{entry.params.wrapWidth > 0.0F ? entry.params.wrapWidth : 0.0F};
    return entry.text == key.text && entry.fontKey == key.fontKey && entry.params.pixelSize == key.pixelSize &&
           entry.params.fontStyle == key.fontStyle && entry.params.lineSpacing == key.lineSpacing && entryWrap == wrap;
}

// Writes each character's index in ShortTextAscii and returns how many there are: "3 / 4" gives 4,
// 0, 18, 0, 5 and returns 5. An empty text, one over 40 characters, one with another character or
// one with a space at either end returns 0 and goes to the shaper; codes may then be partly
// written.
std::size_t TextLayoutCache::ShortTextCodes(std::string_view text,
                                            std::array<std::uint8_t, MaxShortTextLength>& codes) {
    static_assert(ShortTextAscii.size() == ShortTextCharacters);
    std::size_t count{0};
    for (std::size_t i{0}; i < text.size(); ++i) {
        if (count == codes.size()) {
            return 0;
        }
        const std::size_t code{ShortTextAscii.find(text[i])};
        if (code == std::string_view::npos) {
            return 0;
        }
        codes[count++] = static_cast<std::uint8_t>(code);
    }
    // Spaces at either end are not part of a line's width.
    if (count == 0 || codes[0] == 0 || codes[count - 1] == 0) {
        return 0;
    }
    return count;
}

// Walks the codes with a pen position x, adding each glyph's advance and the spacing to its
// successor. For "1.5" (codes 2, 11, 6) the spacings come from pairs[2 * 21 + 11] = pairs[53] and
// pairs[11 * 21 + 6] = pairs[237], and the last glyph adds its advance alone. The face must
// outlive the entry, since the layout keeps a span of its glyphs.
bool TextLayoutCache::LayOutShortText(const Face& face, const TextLayoutKey& key, std::span<const std::uint8_t> codes,
                                      Entry& entry) {
    const std::size_t n{codes.size()};
    // Room for the longest short text, so that an entry kept for another text never grows.
    entry.glyphIndexes.reserve(MaxShortTextLength);
    entry.glyphPositions.reserve(MaxShortTextLength);
    entry.glyphIndexes.resize(n);
    entry.glyphPositions.resize(n);
    const auto spacing{static_cast<qreal>(key.lineSpacing)};
    const qreal baseline{face.baseline};
    qreal x{0.0};
    QRectF ink;
    for (std::size_t i{0}; i < n; ++i) {
        const std::size_t c{codes[i]};
        entry.glyphIndexes[i] = face.glyphs[c];
        entry.glyphPositions[i] = QPointF{x, baseline};
        // A space has no outline, so its empty box is left out of the ink.
        if (!face.bounds[c].isEmpty()) {
            ink |= face.bounds[c].translated(x, baseline);
        }
        x += face.advances[c] + (i + 1 < n ? face.pairs[c * ShortTextCharacters + codes[i + 1]] : 0.0);
    }
    const auto width{static_cast<float>(x)};
    // Too wide for one line means the text has to be broken, which only Build does. The layout has
    // not been touched yet at this point, only the glyph arrays.
    if (key.wrapWidth > 0.0F && width > key.wrapWidth) {
        return false;
    }
    TextLayout& layout{entry.layout};
    // An entry taken from the spares already has its one line and one run, and keeping them avoids
    // allocating.
    if (layout.lines.size() != 1) {
        layout.lines.clear();
        layout.lines.emplace_back();
    }
    TextLayout::Line& line{layout.lines.front()};
    if (line.runs.size() != 1) {
        line.runs.clear();
        line.runs.append(QGlyphRun{});
    }
    QGlyphRun& run{line.runs.front()};
    run.setRawFont(face.raw);
    // The run reads the entry's own arrays, which live as long as the entry.
    run.setRawData(entry.glyphIndexes.data(), entry.glyphPositions.data(), static_cast<int>(n));
    line.width = width;
    line.ink = ink;
    // A reused line may still hold the outline of its previous text.
    line.outlined = false;
    layout.size = engine::Vector2{std::ceil(width), static_cast<float>(std::ceil(face.lineHeight * spacing))};
    layout.missingGlyphs = 0;
    layout.fontMissing = false;
    layout.faceGlyphs = std::span<const quint32>{face.glyphs};
    return true;
}

// Learns the tables by reading back what the shaper does with a probe text. Each early return
// leaves usable false, and FaceFor stores that result too, so a font that fails is not probed
// again for the same size, style and line spacing.
TextLayoutCache::Face TextLayoutCache::MakeFace(FontBook& fonts, const TextLayoutKey& key) {
    Face face;
    face.fontKey = std::string{key.fontKey};
    face.pixelSize = key.pixelSize;
    face.fontStyle = key.fontStyle;
    face.lineSpacing = key.lineSpacing;
    // Every ordered pair of the characters, side by side, through the shaper.
    std::string probe;
    std::vector<std::size_t> probeCodes;
    // Gives 21 * 21 = 441 pairs, or 882 characters. The seams between pairs form pairs as well, so
    // many pairs turn up more than once and can be checked for consistency below.
    for (std::size_t a{0}; a < ShortTextCharacters; ++a) {
        for (std::size_t b{0}; b < ShortTextCharacters; ++b) {
            AppendShortTextCharacter(probe, a);
            AppendShortTextCharacter(probe, b);
            probeCodes.push_back(a);
            probeCodes.push_back(b);
        }
    }
    const TextLayout learned{
        Build(fonts, TextLayoutKey{probe, key.fontKey, key.pixelSize, key.fontStyle, key.lineSpacing, 0.0F})};
    // The tables describe one raw font on one line, so a probe that needed a second font or lacks
    // a glyph cannot be used.
    if (learned.fontMissing || learned.missingGlyphs > 0 || learned.lines.size() != 1 ||
        learned.lines.front().runs.size() != 1) {
        return face;
    }
    const QGlyphRun& run{learned.lines.front().runs.front()};
    const QList<quint32> indexes{run.glyphIndexes()};
    const QList<QPointF> positions{run.positions()};
    // One glyph per character is required, because glyph k is read as character k from here on; a
    // ligature would shift everything after it.
    if (static_cast<std::size_t>(indexes.size()) != probeCodes.size() || indexes.size() != positions.size()) {
        return face;
    }
    face.raw = run.rawFont();
    std::array<bool, ShortTextCharacters> seen{};
    for (std::size_t k{0}; k < probeCodes.size(); ++k) {
        const std::size_t c{probeCodes[k]};
        const auto index{indexes[static_cast<qsizetype>(k)]};
        if (seen[c] && face.glyphs[c] != index) {
            return face;  // a glyph that changes with its neighbours
        }
        face.glyphs[c] = index;
        seen[c] = true;
    }
    std::array<QPointF, ShortTextCharacters> advances{};
    // Design metrics match the option set in Build. Hinted advances would put rounding differences
    // into the pair spacings.
    if (!face.raw.advancesForGlyphIndexes(face.glyphs.data(), advances.data(), static_cast<int>(ShortTextCharacters),
                                          QRawFont::UseDesignMetrics)) {
        return face;
    }
    for (std::size_t c{0}; c < ShortTextCharacters; ++c) {
        face.advances[c] = advances[c].x();
        face.bounds[c] = face.raw.boundingRect(face.glyphs[c]);
    }
    std::array<bool, ShortTextCharacters * ShortTextCharacters> learnedPair{};
    for (std::size_t k{0}; k + 1 < probeCodes.size(); ++k) {
        const std::size_t pair{probeCodes[k] * ShortTextCharacters + probeCodes[k + 1]};
        // What remains of the distance between two glyph origins after the first one's advance.
        // With origins at 100 and 107.5 and an advance of 8, the pair's extra is -0.5.
        const qreal extra{positions[static_cast<qsizetype>(k + 1)].x() - positions[static_cast<qsizetype>(k)].x() -
                          face.advances[probeCodes[k]]};
        if (learnedPair[pair] && std::fabs(face.pairs[pair] - extra) > 1.0e-4) {
            return face;  // spacing that depends on more than the pair
        }
        face.pairs[pair] = extra;
        learnedPair[pair] = true;
    }
    face.lineHeight = QFontMetricsF{fonts.FontFor(key.fontKey, key.pixelSize, key.fontStyle)}.height();
    // Includes the vertical offset Build gives the line, which depends on the line spacing; that
    // is why a face is learned per line spacing.
    face.baseline = positions.front().y();
    // Texts of other orders must come out as the shaper lays them out.
    std::array<std::uint8_t, MaxShortTextLength> codes{};
    {
        // The first text uses all 21 characters. Sizes must agree exactly because they are already
        // rounded up, while widths and positions may differ by 0.001.
        for (const std::string_view text :
             {std::string_view{"(-12.5%) 3/4: +0,98; 76"}, std::string_view{"10:59:01 - 0.027 / 8,6"}}) {
            const TextLayoutKey check{text, key.fontKey, key.pixelSize, key.fontStyle, key.lineSpacing, 0.0F};
            const std::size_t count{ShortTextCodes(text, codes)};
            Entry entry;
            if (count == 0 ||
                !LayOutShortText(face, check, std::span<const std::uint8_t>{codes.data(), count}, entry)) {
                return face;
            }
            const TextLayout shaped{Build(fonts, check)};
            const TextLayout& own{entry.layout};
            if (shaped.lines.size() != 1 || shaped.lines.front().runs.size() != 1 || shaped.size.x != own.size.x ||
                shaped.size.y != own.size.y ||
                std::fabs(shaped.lines.front().width - own.lines.front().width) > 1.0e-3F) {
                return face;
            }
            const QGlyphRun& a{shaped.lines.front().runs.front()};
            const QList<quint32> shapedIndexes{a.glyphIndexes()};
            const QList<QPointF> shapedPositions{a.positions()};
            if (static_cast<std::size_t>(shapedIndexes.size()) != count || a.rawFont() != face.raw) {
                return face;
            }
            for (std::size_t k{0}; k < count; ++k) {
                const QPointF d{shapedPositions[static_cast<qsizetype>(k)] - entry.glyphPositions[k]};
                if (shapedIndexes[static_cast<qsizetype>(k)] != entry.glyphIndexes[k] || std::fabs(d.x()) > 1.0e-3 ||
                    std::fabs(d.y()) > 1.0e-3) {
                    return face;
                }
            }
        }
    }
    face.usable = true;
    return face;
}

// Null sends the text to the shaper. Large sizes and missing fonts are turned away without storing
// a face, so a font that becomes available later can still be learned.
const TextLayoutCache::Face* TextLayoutCache::FaceFor(const TextLayoutKey& key) {
    for (const Face& face : faces_) {
        if (face.pixelSize == key.pixelSize && face.fontStyle == key.fontStyle && face.lineSpacing == key.lineSpacing &&
            face.fontKey == key.fontKey) {
            return face.usable ? &face : nullptr;
        }
    }
    if (key.pixelSize >= MaxShortTextPixelSize || !fonts_.HasFont(key.fontKey)) {
        return nullptr;
    }
    // Costs several runs of the shaper, but only once for each combination. Growing a deque at its
    // end leaves existing faces in place, so spans held by older layouts stay valid.
    faces_.push_back(MakeFace(fonts_, key));
    return faces_.back().usable ? &faces_.back() : nullptr;
}

// Adding entries does not move those already in the map, so references from earlier calls survive
// later ones, even across a rehash.
const TextLayout& TextLayoutCache::Get(const TextLayoutKey& key) {
    const std::uint64_t hash{Hash(key)};
    const auto [first, last] = entries_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (Matches(it->second, key)) {
            it->second.lastUsedFrame = frame_;
            return it->second.layout;
        }
    }
    std::array<std::uint8_t, MaxShortTextLength> codes{};
    if (const std::size_t count{ShortTextCodes(key.text, codes)}; count > 0) {
        if (const Face * face{FaceFor(key)}) {
            // A spare's map node is reused whole, with its strings, glyph arrays and layout;
            // without a spare, the handle stays empty and a fresh entry is filled instead.
            Map::node_type node;
            if (!spare_.empty()) {
                node = std::move(spare_.back());
                spare_.pop_back();
            }
            Entry fresh;
            Entry& target{node ? node.mapped() : fresh};
            if (LayOutShortText(*face, key, std::span<const std::uint8_t>{codes.data(), count}, target)) {
                target.text.assign(key.text);
                target.fontKey.assign(key.fontKey);
                target.params = key;
                target.lastUsedFrame = frame_;
                target.shortText = true;
                Map::iterator it;
                if (node) {
                    // The key can only be changed while the node is outside the map, and it must
                    // be set before insertion because it picks the bucket.
                    node.key() = hash;
                    it = entries_.insert(std::move(node));
                } else {
                    // Moving the entry hands over the glyph arrays' heap buffers, so the run's raw
                    // pointers stay good. Short strings can be stored inside the string object and
                    // do move, so the views are set afterwards.
                    it = entries_.emplace(hash, std::move(fresh));
                }
                it->second.params.text = it->second.text;
                it->second.params.fontKey = it->second.fontKey;
                return it->second.layout;
            }
            // The text did not fit on one line; the node goes back to the spares and the shaper
            // takes over below.
            if (node) {
                spare_.push_back(std::move(node));
            }
        }
    }
    Entry entry;
    entry.text = std::string{key.text};
    entry.fontKey = std::string{key.fontKey};
    entry.params = key;
    entry.layout = Build(fonts_, key);
    entry.lastUsedFrame = frame_;
    const auto it = entries_.emplace(hash, std::move(entry));
    // The views of the stored key point into the entry's own strings.
    it->second.params.text = it->second.text;
    it->second.params.fontKey = it->second.fontKey;
    return it->second.layout;
}

void TextLayoutCache::FinishFrame() {
    ++frame_;
    // Sweeping every 30th frame spreads the cost, so an entry goes 121 to 150 frames after its
    // last use. One last used at frame 29 goes at frame 150, one from frame 30 at frame 180.
    if (frame_ % 30 != 0) {
        return;
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsedFrame <= KeepFrames) {
            ++it;
        } else if (it->second.shortText && spare_.size() < MaxSpareEntries) {
            if (spare_.capacity() == 0) {
                spare_.reserve(MaxSpareEntries);
            }
            // Taken first, because extracting the node takes it out of the map's chain and the
            // loop could not step on from it.
            const auto next{std::next(it)};
            spare_.push_back(entries_.extract(it));
            it = next;
        } else {
            it = entries_.erase(it);
        }
    }
}

// Shapes the whole text, breaks it into lines, then copies the runs out and measures them. Nothing
// is stored, and the result owns its lines.
TextLayout TextLayoutCache::Build(FontBook& fonts, const TextLayoutKey& key) {
    TextLayout result;
    result.fontMissing = !fonts.HasFont(key.fontKey);
    const QFont font{fonts.FontFor(key.fontKey, key.pixelSize, key.fontStyle)};
    QString text{QString::fromUtf8(key.text.data(), static_cast<qsizetype>(key.text.size()))};
    // QTextLayout handles a single paragraph and breaks at the line separator, not at a plain
    // newline.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);

    QTextLayout layout{text, font};
    QTextOption option;
    option.setWrapMode(key.wrapWidth > 0.0F ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);

    const QFontMetricsF metrics{font};
    const qreal lineHeight{metrics.height() * static_cast<qreal>(key.lineSpacing)};
    qreal y{0.0};
    float widest{0.0F};
    layout.beginLayout();
    while (true) {
        QTextLine line{layout.createLine()};
        if (!line.isValid()) {
            break;
        }
        // The width has to be set before the line's height is read, since setting it is what fills
        // the line. The huge width without wrapping leaves only the separators to end a line.
        if (key.wrapWidth > 0.0F) {
            line.setLineWidth(static_cast<qreal>(key.wrapWidth));
        } else {
            line.setLineWidth(1.0e7);
        }
        // Lines keep the font's own spacing scaled by the line spacing, so that
        // a line with a tall Thai or CJK glyph does not push the next one down.
        line.setPosition(QPointF{0.0, y + (lineHeight - line.height()) * 0.5});
        y += lineHeight;
    }
    layout.endLayout();

    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line{layout.lineAt(i)};
        TextLayout::Line out;
        out.runs = line.glyphRuns();
        out.width = static_cast<float>(line.naturalTextWidth());
        for (const QGlyphRun& run : out.runs) {
            const auto indexes = run.glyphIndexes();
            // Glyph index 0 is the font's missing-glyph box.
            result.missingGlyphs += static_cast<int>(std::count(indexes.begin(), indexes.end(), 0U));
            const QRawFont raw{run.rawFont()};
            const auto positions = run.positions();
            for (qsizetype k = 0; k < indexes.size() && k < positions.size(); ++k) {
                const QRectF glyph{raw.boundingRect(indexes[k])};
                if (!glyph.isEmpty()) {
                    out.ink |= glyph.translated(positions[k]);
                }
            }
        }
        widest = std::max(widest, out.width);
        result.lines.push_back(std::move(out));
    }
    // Rounded up so that a box of this size holds the text: a widest line of 41.2 gives 42.
    result.size = engine::Vector2{std::ceil(widest), static_cast<float>(std::ceil(y))};
    return result;
}

}  // namespace platform
