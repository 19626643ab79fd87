/*
 * Checks text sizes that follow from simple advances instead of a real font. At pixel size 10 a
 * Latin letter or a space is 5 wide, a CJK character 10 and a Thai vowel mark 0, and a line is 12
 * high. The other tests cover which font keys are known and how broken UTF-8 is counted.
 */
#include <gtest/gtest.h>

#include "engine/render/FallbackTextMeasurer.h"

namespace engine {
namespace {

TEST(FallbackTextMeasurerTest, MeasuresWidthsAndLines) {
    static const struct {
        const char* name;
        const char* text;
        // Zero turns wrapping off. The expected width is that of the widest line without the space
        // it breaks at: "abcd efgh" would be 45 wide, so at 30 it becomes two lines of 20.
        float wrapWidth;
        float width;
        int lines;
    } cases[] = {
        {"latin one line", "abcd", 0.0F, 20.0F, 1},
        {"empty text is one empty line", "", 0.0F, 0.0F, 1},
        {"explicit break", "ab\nabcd", 0.0F, 20.0F, 2},
        {"wraps at the space", "abcd efgh", 30.0F, 20.0F, 2},
        {"fits with the space", "ab cd", 100.0F, 25.0F, 1},
        {"long word is broken", "abcdefgh", 20.0F, 20.0F, 2},
        {"cjk breaks between characters", "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", 25.0F, 20.0F, 2},
        {"thai marks have no advance", "\xE0\xB8\x81\xE0\xB8\xB4", 0.0F, 5.0F, 1},
    };
    FallbackTextMeasurer measurer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextMeasureRequest request{c.text, FontKeys::Default, 10.0F};
        request.wrapWidth = c.wrapWidth;
        const Vector2 size{measurer.Measure(request)};
        EXPECT_FLOAT_EQ(size.x, c.width);
        EXPECT_FLOAT_EQ(size.y, static_cast<float>(c.lines) * 12.0F);
        EXPECT_EQ(FallbackTextMeasurer::CountLines(request), c.lines);
    }
}

TEST(FallbackTextMeasurerTest, KnowsTheStandardFontKeysOnly) {
    FallbackTextMeasurer measurer;
    EXPECT_TRUE(measurer.HasFont("default"));
    EXPECT_TRUE(measurer.HasFont("cjk-kr"));
    EXPECT_FALSE(measurer.HasFont("comic"));
    // A key list given to the constructor replaces the standard keys and does not add to them.
    FallbackTextMeasurer narrow{{"only"}};
    EXPECT_TRUE(narrow.HasFont("only"));
    EXPECT_FALSE(narrow.HasFont("default"));
}

TEST(FallbackTextMeasurerTest, MalformedUtf8StillMeasures) {
    FallbackTextMeasurer measurer;
    // 0xFF can never start a sequence and 0xC3 lacks its second byte, so this is "a" and two
    // replacements: 3 * 5 = 15.
    const Vector2 size{measurer.Measure(TextMeasureRequest{"a\xFF\xC3", FontKeys::Default, 10.0F})};
    EXPECT_FLOAT_EQ(size.x, 15.0F) << "each bad byte is one replacement character";
}

}  // namespace
}  // namespace engine
