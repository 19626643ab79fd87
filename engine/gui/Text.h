#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/gui/Graphic.h"
#include "engine/gui/ILayoutElement.h"
#include "engine/render/TextStyle.h"

namespace engine {

// A text element: UTF-8 text in a font (a font key that the host maps to a
// family list per language), a size in canvas units, a colour, an alignment
// in its rectangle and wrapping. Its preferred size is the text measured by
// the host's text measurer (unwrapped width; height at the rectangle's width
// when wrapping). The measurement is cached until the text, the font, the
// size, the style, the spacing or the wrapping change. A font the measurer
// does not know is logged once and drawn as an empty frame. With vertical
// Truncate (the default) a text taller than its rectangle is clipped to it.
class Text : public Graphic, public ILayoutElement {
public:
    enum class HorizontalWrapMode { Wrap, Overflow };
    enum class VerticalWrapMode { Truncate, Overflow };

    TextAnchor alignment{TextAnchor::UpperLeft};

    const std::string& text() const { return text_; }
    void SetText(std::string value);
    const std::string& font() const { return font_; }
    void SetFont(std::string fontKey);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow{VerticalWrapMode::Truncate};

    // The measured size the text wants (canvas units).
    float preferredWidth();
    float preferredHeight();

    float layoutPreferredWidth() const override;
    float layoutPreferredHeight() const override;
    bool layoutSourceActive() const override { return isActiveAndEnabled(); }
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    // The version of everything the measured size comes from.
    void AddLayoutInputs(LayoutKey& key) override;

    void Populate(GraphicDrawContext& context) override;

private:
    void Changed() { ++version_; }
    void MeasureWidth();
    void MeasureHeight(float width);
    bool FontAvailable();

    std::string text_;
    std::string font_{FontKeys::Default};
    int fontSize_{14};
    FontStyle fontStyle_{FontStyle::Normal};
    float lineSpacing_{1.0F};
    HorizontalWrapMode horizontalOverflow_{HorizontalWrapMode::Wrap};

    std::uint64_t version_{1};
    std::uint64_t widthVersion_{0};
    std::uint64_t heightVersion_{0};
    std::uint64_t fontCheckVersion_{0};
    float heightForWidth_{-1.0F};
    float preferredWidth_{0.0F};
    float preferredHeight_{0.0F};
    bool fontAvailable_{true};
};

}  // namespace engine
