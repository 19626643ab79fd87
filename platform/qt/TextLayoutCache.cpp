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

const QPainterPath& TextLayout::Line::Outline() const {
    if (!outlined) {
        outline = QPainterPath{};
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

std::uint64_t TextLayoutCache::Hash(const TextLayoutKey& key) {
    std::uint64_t h{HashBytes(14695981039346656037ULL, key.text)};
    h = HashBytes(Mix(h, key.text.size()), key.fontKey);
    h = Mix(h, std::bit_cast<std::uint32_t>(key.pixelSize));
    h = Mix(h, static_cast<std::uint64_t>(key.fontStyle));
    h = Mix(h, std::bit_cast<std::uint32_t>(key.lineSpacing));
    h = Mix(h, std::bit_cast<std::uint32_t>(key.wrapWidth > 0.0F ? key.wrapWidth : 0.0F));
    return h;
}

bool TextLayoutCache::Matches(const Entry& entry, const TextLayoutKey& key) {
    const float wrap{key.wrapWidth > 0.0F ? key.wrapWidth : 0.0F};
    const float entryWrap{entry.params.wrapWidth > 0.0F ? entry.params.wrapWidth : 0.0F};
    return entry.text == key.text && entry.fontKey == key.fontKey && entry.params.pixelSize == key.pixelSize &&
           entry.params.fontStyle == key.fontStyle && entry.params.lineSpacing == key.lineSpacing && entryWrap == wrap;
}

const TextLayout& TextLayoutCache::Get(const TextLayoutKey& key) {
    const std::uint64_t hash{Hash(key)};
    const auto [first, last] = entries_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (Matches(it->second, key)) {
            it->second.lastUsedFrame = frame_;
            return it->second.layout;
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
    if (frame_ % 30 != 0) {
        return;
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsedFrame > KeepFrames) {
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

TextLayout TextLayoutCache::Build(FontBook& fonts, const TextLayoutKey& key) {
    TextLayout result;
    result.fontMissing = !fonts.HasFont(key.fontKey);
    const QFont font{fonts.FontFor(key.fontKey, key.pixelSize, key.fontStyle)};
    QString text{QString::fromUtf8(key.text.data(), static_cast<qsizetype>(key.text.size()))};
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
    result.size = engine::Vector2{std::ceil(widest), static_cast<float>(std::ceil(y))};
    return result;
}

}  // namespace platform
