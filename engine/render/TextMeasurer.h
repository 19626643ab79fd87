#pragma once

#include <string_view>

#include "engine/render/TextStyle.h"
#include "engine/render/Vector2.h"

namespace engine {

// What a text element asks to be measured.
struct TextMeasureRequest {
    std::string_view text;  // UTF-8
    std::string_view fontKey{FontKeys::Default};
    float pixelSize{14.0F};
    FontStyle fontStyle{FontStyle::Normal};
    float lineSpacing{1.0F};
    // Width to wrap at; zero or less: no wrapping (explicit line breaks still break).
    float wrapWidth{0.0F};
};

// Measures text the way the host will paint it, so that layout and drawing
// agree. The host implements it with its font engine; FallbackTextMeasurer is
// a deterministic stand-in for tests. Called on the main thread, only when a
// text, its font or its size changed (elements cache the result).
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The size the text needs: the widest line and the height of all lines.
    virtual Vector2 Measure(const TextMeasureRequest& request) = 0;
    // Whether the font key names a font that is available.
    virtual bool HasFont(std::string_view fontKey) const = 0;
};

}  // namespace engine
