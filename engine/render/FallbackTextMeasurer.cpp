/*
 * Measures text by arithmetic alone, from code points, pixel size, wrap width and line spacing;
 * the requested font plays no part in the widths. LayoutText decodes the text and splits it at
 * newlines, LayoutParagraph wraps each piece and reports every finished line through a callback.
 * Measure and CountLines share that path and differ only in their callback, so their line counts
 * agree.
 */
#include "engine/render/FallbackTextMeasurer.h"

#include <algorithm>
#include <utility>

#include "engine/render/Utf8.h"

namespace engine {

namespace {

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Besides marks, this covers the zero-width space and the zero-width joiner, which take no room
// either.
bool IsCombining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) ||
           (c >= 0x0E47 && c <= 0x0E4E) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           c == 0x200B || c == 0x200D;
}

// Lays out one paragraph (no line breaks inside) and reports each line width.
template <typename OnLine>
void LayoutParagraph(std::u32string_view paragraph, float size, float wrapWidth, OnLine&& onLine) {
    // Spaces wait in pendingSpaceWidth until the next word is committed, so the space at a wrap
    // can be dropped. At size 10 and wrap width 20, "ab cd" reaches 10 + 5 + 10 = 25, so it gives
    // two lines of 10.
    float lineWidth{0.0F};
    float wordWidth{0.0F};          // width of the word being built (since the last break chance)
    float pendingSpaceWidth{0.0F};  // spaces between the line and the word
    bool lineHasContent{false};
    const bool wraps{wrapWidth > 0.0F};

    auto commitWord = [&] {
        lineWidth += pendingSpaceWidth + wordWidth;
        lineHasContent = lineHasContent || wordWidth > 0.0F;
        wordWidth = 0.0F;
        pendingSpaceWidth = 0.0F;
    };

    for (const char32_t c : paragraph) {
        const float advance{FallbackTextMeasurer::AdvanceOf(c) * size};
        if (c == U' ') {
            commitWord();
            pendingSpaceWidth += advance;
            continue;
        }
        const bool wide{IsWide(c)};
        if (wide) {
            // A break chance before every wide character.
            commitWord();
        }
        // The test needs content on the line, otherwise a first word that is too wide would report
        // an empty line before it. Three wide characters at size 10 and wrap width 25 give lines
        // of 20 and 10.
        if (wraps && lineHasContent && lineWidth + pendingSpaceWidth + wordWidth + advance > wrapWidth) {
            // The word does not fit behind what the line has: start a new line with it.
            onLine(lineWidth);
            lineWidth = 0.0F;
            pendingSpaceWidth = 0.0F;
            lineHasContent = false;
        }
        // "abcde" at size 10 and wrap width 12 gives 10, 10 and 5. Requiring a non-empty word puts
        // at least one character on each piece, even when the wrap width is smaller than a
        // character.
        if (wraps && !lineHasContent && wordWidth > 0.0F && wordWidth + advance > wrapWidth) {
            // A word wider than a whole line is broken where it overflows.
            onLine(wordWidth);
            wordWidth = 0.0F;
        }
        wordWidth += advance;
        // Committing at once also allows a break after the wide character, before a narrow one
        // that follows.
        if (wide) {
            commitWord();
        }
    }
    commitWord();
    // Runs for an empty paragraph too, so a blank line is counted with width 0.
    onLine(lineWidth);
}

}  // namespace

FallbackTextMeasurer::FallbackTextMeasurer()
    : FallbackTextMeasurer{std::vector<std::string>{
          std::string{FontKeys::Default}, std::string{FontKeys::Thai}, std::string{FontKeys::ChineseSimplified},
          std::string{FontKeys::ChineseTraditional}, std::string{FontKeys::Japanese}, std::string{FontKeys::Korean}}} {}

FallbackTextMeasurer::FallbackTextMeasurer(std::vector<std::string> knownFontKeys)
    : fonts_{std::make_move_iterator(knownFontKeys.begin()), std::make_move_iterator(knownFontKeys.end())} {}

float FallbackTextMeasurer::AdvanceOf(char32_t codePoint) {
    if (IsCombining(codePoint)) {
        return 0.0F;
    }
    return IsWide(codePoint) ? kWideAdvance : kAdvance;
}

namespace {

template <typename OnLine>
void LayoutText(const TextMeasureRequest& request, OnLine&& onLine) {
    const std::u32string text{DecodeUtf8(request.text)};
    std::u32string_view rest{text};
    while (true) {
        const std::size_t newline{rest.find(U'\n')};
        // Without a newline the length is npos, and substr takes all that is left.
        LayoutParagraph(rest.substr(0, newline), request.pixelSize, request.wrapWidth, onLine);
        if (newline == std::u32string_view::npos) {
            break;
        }
        // A newline at the very end leaves an empty rest, which the next pass lays out as one more
        // line: "a\n" has two lines.
        rest.remove_prefix(newline + 1);
    }
}

}  // namespace

Vector2 FallbackTextMeasurer::Measure(const TextMeasureRequest& request) {
    float widest{0.0F};
    int lines{0};
    LayoutText(request, [&](float width) {
        widest = std::max(widest, width);
        ++lines;
    });
    // "a\nbc" at size 10, without wrapping and with spacing 1, measures 10 wide and 2 * 10 * 1.2 =
    // 24 high.
    return Vector2{widest, static_cast<float>(lines) * request.pixelSize * kLineHeight * request.lineSpacing};
}

int FallbackTextMeasurer::CountLines(const TextMeasureRequest& request) {
    int lines{0};
    LayoutText(request, [&](float) { ++lines; });
    return lines;
}

bool FallbackTextMeasurer::HasFont(std::string_view fontKey) const { return fonts_.find(fontKey) != fonts_.end(); }

}  // namespace engine
