/*
 * Checks that layouts from TextLayoutCache are the same as those its static Build makes afresh
 * with the shaper. ExpectAsShaped compares the two step by step, from line counts down to glyph
 * positions, and finally paints both and compares the pictures. One test does this over texts of
 * many kinds; the other lets entries fall out of the cache and checks that the spares left over
 * serve new texts correctly.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <string>

#include "platform/qt/FontBook.h"
#include "platform/qt/TextLayoutCache.h"
#include "tests/platform/QtTestApp.h"

namespace platform {
namespace {

// Paints at a fractional origin, so that glyphs falling between pixels are compared as well.
QImage Painted(const TextLayout& layout) {
    QImage image{240, 90, QImage::Format_ARGB32_Premultiplied};
    image.fill(Qt::black);
    QPainter painter{&image};
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::white);
    for (const TextLayout::Line& line : layout.lines) {
        for (const QGlyphRun& run : line.runs) {
            painter.drawGlyphRun(QPointF{4.3, 5.6}, run);
        }
    }
    return image;
}

// The cache's layout of `key` against the shaper's: lines, sizes, ink, glyphs and the painted picture.
void ExpectAsShaped(TextLayoutCache& cache, FontBook& fonts, const TextLayoutKey& key) {
    // This refers to the cache's own entry, so nothing else is asked of the cache while it is in
    // use; the shaper's layout is a separate value.
    const TextLayout& cached{cache.Get(key)};
    const TextLayout shaped{TextLayoutCache::Build(fonts, key)};
    // The counts are asserted, here and for runs and positions below, because the loops index both
    // layouts with one counter and would read past the end of the shorter.
    ASSERT_EQ(cached.lines.size(), shaped.lines.size());
    EXPECT_EQ(cached.size.x, shaped.size.x);
    EXPECT_EQ(cached.size.y, shaped.size.y);
    for (std::size_t i{0}; i < shaped.lines.size(); ++i) {
        const TextLayout::Line& a{cached.lines[i]};
        const TextLayout::Line& b{shaped.lines[i]};
        EXPECT_NEAR(a.width, b.width, 1.0e-3F);
        EXPECT_NEAR(a.ink.left(), b.ink.left(), 1.0e-3);
        EXPECT_NEAR(a.ink.right(), b.ink.right(), 1.0e-3);
        EXPECT_NEAR(a.ink.top(), b.ink.top(), 1.0e-3);
        EXPECT_NEAR(a.ink.bottom(), b.ink.bottom(), 1.0e-3);
        ASSERT_EQ(a.runs.size(), b.runs.size());
        for (qsizetype r{0}; r < a.runs.size(); ++r) {
            EXPECT_EQ(a.runs[r].glyphIndexes(), b.runs[r].glyphIndexes());
            const QList<QPointF> pa{a.runs[r].positions()};
            const QList<QPointF> pb{b.runs[r].positions()};
            ASSERT_EQ(pa.size(), pb.size());
            for (qsizetype k{0}; k < pa.size(); ++k) {
                EXPECT_NEAR(pa[k].x(), pb[k].x(), 1.0e-3) << k;
                EXPECT_NEAR(pa[k].y(), pb[k].y(), 1.0e-3) << k;
            }
        }
    }
    // The positions above may be off by a thousandth of a pixel, but the pictures must be
    // identical.
    EXPECT_EQ(Painted(cached), Painted(shaped));
}

class TextLayoutCacheTest : public ::testing::Test {
protected:
    void SetUp() override { testing::QtTestApp(); }
    FontBook fonts_;
};

// Values, percentages and clocks (the texts that change every frame), at the sizes and styles of the screens,
// beside texts the shaper keeps: letters, a minus sign from another face, a line too wide for its wrap.
TEST_F(TextLayoutCacheTest, TextsAreLaidOutAsTheShaperLaysThemOut) {
    static const struct {
        // UTF-8. The minus sign stands in a literal of its own, as a hex escape would otherwise
        // take the 1 after it as one more digit.
        const char* text;
        float pixelSize;
        engine::FontStyle style;
        float lineSpacing;
        float wrapWidth;
    } cases[]{
        {"0.027", 20.0F, engine::FontStyle::Bold, 1.0F, 0.0F},
        {"64%", 28.0F, engine::FontStyle::Bold, 1.0F, 0.0F},
        {"00 : 01 : 05", 28.0F, engine::FontStyle::Bold, 1.0F, 0.0F},
        {"(-12.5) 3/4, +7; 1.1", 17.0F, engine::FontStyle::Normal, 1.3F, 400.0F},
        {"97", 33.0F, engine::FontStyle::Italic, 1.0F, 0.0F},
        {"Kg 12", 20.0F, engine::FontStyle::Normal, 1.0F, 0.0F},
        {"\xE2\x88\x92"
         "1",
         20.0F, engine::FontStyle::Bold, 1.0F, 0.0F},
        {"10:59:01 12:00:00", 20.0F, engine::FontStyle::Normal, 1.0F, 60.0F},
    };
    // One cache serves all the cases, so later texts are laid out with the earlier entries still
    // around.
    TextLayoutCache cache{fonts_};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectAsShaped(
            cache, fonts_,
            TextLayoutKey{c.text, engine::FontKeys::Default, c.pixelSize, c.style, c.lineSpacing, c.wrapWidth});
    }
}

TEST_F(TextLayoutCacheTest, ADroppedValuesEntryLaysOutTheNextValuesOfAnyLength) {
    TextLayoutCache cache{fonts_};
    for (const char* text : {"12.5%", "3", "1000.25"}) {
        cache.Get(TextLayoutKey{text, engine::FontKeys::Default, 20.0F, engine::FontStyle::Bold});
    }
    // None of the texts is asked for during these frames, so all three entries have gone unused
    // long enough to be dropped by the end.
    for (int frame{0}; frame < 200; ++frame) {
        cache.FinishFrame();
    }
    EXPECT_EQ(cache.size(), 0U);
    EXPECT_EQ(cache.spareEntries(), 3U) << "laid out as short texts, kept for the next ones";
    // Ten, one and seven characters, where the dropped texts had five, one and seven: a spare must
    // also take a text longer than those it came from.
    for (const char* text : {"987654.321", "5", "44 : 12"}) {
        SCOPED_TRACE(text);
        ExpectAsShaped(cache, fonts_, TextLayoutKey{text, engine::FontKeys::Default, 20.0F, engine::FontStyle::Bold});
    }
    EXPECT_EQ(cache.size(), 3U);
    // Each new text took one of the three spares, so none is left.
    EXPECT_EQ(cache.spareEntries(), 0U);
}

}  // namespace
}  // namespace platform
