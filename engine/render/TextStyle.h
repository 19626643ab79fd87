#pragma once

#include <cstdint>
#include <string_view>

#include "engine/render/Color.h"

namespace engine {

// Where a text run sits inside its rectangle (rows: upper, middle, lower).
enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class FontStyle : std::uint8_t { Normal, Bold, Italic, BoldAndItalic };

// Font keys name a family list that the host picks per language, because
// Chinese, Japanese and Korean glyph forms differ and Thai needs its own face.
namespace FontKeys {
inline constexpr std::string_view Default{"default"};
inline constexpr std::string_view Thai{"thai"};
inline constexpr std::string_view ChineseSimplified{"cjk-sc"};
inline constexpr std::string_view ChineseTraditional{"cjk-tc"};
inline constexpr std::string_view Japanese{"cjk-jp"};
inline constexpr std::string_view Korean{"cjk-kr"};
}  // namespace FontKeys

// How a text run is set. A view: the font key must outlive the call it is
// passed to (the draw list copies it).
struct TextStyle {
    std::string_view fontKey{FontKeys::Default};
    float pixelSize{14.0F};
    Color color{Color::black};
    TextAnchor alignment{TextAnchor::UpperLeft};
    FontStyle fontStyle{FontStyle::Normal};
    // Wrap at word boundaries (and between CJK characters) to the rect's width.
    bool wrap{true};
    // Multiplies the font's natural line height.
    float lineSpacing{1.0F};
};

}  // namespace engine
