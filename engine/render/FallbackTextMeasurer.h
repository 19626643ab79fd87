#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/TextMeasurer.h"

namespace engine {

// A deterministic text measurer for tests and for a host without a font
// engine. Every code point has a fixed advance in units of the pixel size:
// 0.5 for most scripts, 1.0 for CJK ideographs, kana, Hangul and full-width
// forms, 0 for combining marks (Latin diacritics, Thai vowel and tone marks).
// A line is 1.2 pixel sizes high times the line spacing. Wrapping is greedy:
// at spaces, between CJK characters, and inside a word wider than the line.
class FallbackTextMeasurer final : public TextMeasurer {
public:
    static constexpr float kAdvance{0.5F};
    static constexpr float kWideAdvance{1.0F};
    static constexpr float kLineHeight{1.2F};

    // Knows the standard font keys (FontKeys).
    FallbackTextMeasurer();
    explicit FallbackTextMeasurer(std::vector<std::string> knownFontKeys);

    Vector2 Measure(const TextMeasureRequest& request) override;
    bool HasFont(std::string_view fontKey) const override;

    // The advance of one code point in units of the pixel size.
    static float AdvanceOf(char32_t codePoint);
    // The number of lines Measure would produce.
    static int CountLines(const TextMeasureRequest& request);

private:
    std::set<std::string, std::less<>> fonts_;
};

}  // namespace engine
