/*
 * Measures a text on demand and turns it into draw commands. Setters that really change a measured
 * property raise version_. Cached results remember the stamp they were computed under, so a stale
 * one is found by comparison and nothing has to be cleared. Layout takes the width first and the
 * height later, because a wrapped height depends on the width the rectangle was given. Populate
 * uses the same cached height to decide whether to clip.
 */
#include "engine/gui/Text.h"

#include <utility>

#include "engine/gui/GuiSystem.h"
#include "engine/gui/LayoutKey.h"
#include "engine/gui/RectTransform.h"
#include "engine/render/TextMeasurer.h"

namespace engine {

namespace {

// A change of the host's measurer invalidates every cached measurement.
std::uint64_t Stamp(std::uint64_t version) {
    const GuiSystem* gui{GuiSystem::TryCurrent()};
    // The factor keeps the two counters apart: version 2 with measurer version 3 gives 2000009. As
    // version_ starts at 1, a first stamp differs from the caches' initial 0, which forces the
    // first measurement.
    return version * 1000003ULL + (gui != nullptr ? gui->measurerVersion() : 0ULL);
}

}  // namespace

void Text::SetText(std::string value) {
    // Assigning an equal text keeps the version, so doing it every frame costs one comparison and
    // no new measurement.
    if (value != text_) {
        text_ = std::move(value);
        Changed();
    }
}

void Text::SetFont(std::string fontKey) {
    if (fontKey != font_) {
        font_ = std::move(fontKey);
        Changed();
    }
}

void Text::SetFontSize(int size) {
    if (size != fontSize_) {
        fontSize_ = size;
        Changed();
    }
}

void Text::SetFontStyle(FontStyle style) {
    if (style != fontStyle_) {
        fontStyle_ = style;
        Changed();
    }
}

void Text::SetLineSpacing(float spacing) {
    if (spacing != lineSpacing_) {
        lineSpacing_ = spacing;
        Changed();
    }
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
    if (mode != horizontalOverflow_) {
        horizontalOverflow_ = mode;
        Changed();
    }
}

void Text::MeasureWidth() {
    const std::uint64_t stamp{Stamp(version_)};
    if (widthVersion_ == stamp) {
        return;
    }
    widthVersion_ = stamp;
    const TextMeasureRequest request{text_, font_, static_cast<float>(fontSize_), fontStyle_, lineSpacing_, 0.0F};
    const Vector2 size{GuiSystem::Current().textMeasurer().Measure(request)};
    preferredWidth_ = size.x;
    // Without wrapping, the height does not depend on the rectangle, so one measurement serves
    // both. When wrapping, size.y is dropped and MeasureHeight finds the height at the real width.
    if (horizontalOverflow_ == HorizontalWrapMode::Overflow) {
        preferredHeight_ = size.y;
    }
}

void Text::MeasureHeight(float width) {
    if (horizontalOverflow_ == HorizontalWrapMode::Overflow) {
        MeasureWidth();
        return;
    }
    const std::uint64_t stamp{Stamp(version_)};
    // The width is part of the key: a rectangle narrowed from 200 to 150 units is measured again
    // though the stamp is the same.
    if (heightVersion_ == stamp && heightForWidth_ == width) {
        return;
    }
    heightVersion_ = stamp;
    heightForWidth_ = width;
    const TextMeasureRequest request{text_,      font_,        static_cast<float>(fontSize_),
                                     fontStyle_, lineSpacing_, width > 0.0F ? width : 0.0F};
    preferredHeight_ = GuiSystem::Current().textMeasurer().Measure(request).y;
}

float Text::preferredWidth() {
    MeasureWidth();
    return preferredWidth_;
}

float Text::preferredHeight() {
    MeasureHeight(rectTransform().rect().width);
    return preferredHeight_;
}

void Text::CalculateLayoutInputHorizontal() { MeasureWidth(); }

// alignment and verticalOverflow are plain fields outside version_, since neither enters a
// measurement.
void Text::AddLayoutInputs(LayoutKey& key) { key.Add(version_); }

void Text::CalculateLayoutInputVertical() {
    // Widths are set before heights are gathered, so the rectangle's width is
    // the one this frame's layout gave.
    MeasureHeight(rectTransform().rect().width);
}

// Returns the last result without refreshing it, so CalculateLayoutInputHorizontal has to run
// first.
float Text::layoutPreferredWidth() const { return preferredWidth_; }

float Text::layoutPreferredHeight() const { return preferredHeight_; }

bool Text::FontAvailable() {
    const std::uint64_t stamp{Stamp(version_)};
    // The measurer is asked once per stamp, so a missing font is not reported again on every draw.
    if (fontCheckVersion_ != stamp) {
        fontCheckVersion_ = stamp;
        GuiSystem& gui{GuiSystem::Current()};
        fontAvailable_ = gui.textMeasurer().HasFont(font_);
        if (!fontAvailable_) {
            gui.ReportMissingFont(font_);
        }
    }
    return fontAvailable_;
}

void Text::Populate(GraphicDrawContext& context) {
    Rect deviceRect{};
    Rotation2D rotation{};
    context.Place(context.rect, deviceRect, rotation);
    const Color drawColor{DrawColor(context.alpha)};
    // Tested before the empty text, so an element with an unknown font shows its frame even
    // without text.
    if (!FontAvailable()) {
        context.list.AddRectFrame(deviceRect, drawColor, 1.0F, 0.0F, rotation);
        return;
    }
    if (text_.empty() || drawColor.a <= 0.0F) {
        return;
    }
    TextStyle style;
    style.fontKey = font_;
    // Canvas units become device pixels here: size 14 at a scale of 2 is drawn at 28.
    style.pixelSize = static_cast<float>(fontSize_) * context.LocalToDeviceScale();
    style.color = drawColor;
    style.alignment = alignment;
    style.fontStyle = fontStyle_;
    style.wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
    style.lineSpacing = lineSpacing_;
    // Truncate: what does not fit below the rectangle is cut off. Measured at
    // the rectangle's width by this frame's layout, so only texts that do
    // overflow pay for a clip.
    MeasureHeight(context.rect.width);
    // Half a unit of slack absorbs rounding: in a rectangle 20 high, a text of 20.4 is drawn
    // unclipped and one of 20.6 is clipped.
    const bool cut{verticalOverflow == VerticalWrapMode::Truncate && preferredHeight_ > context.rect.height + 0.5F};
    if (cut) {
        context.list.PushClipRect(context.DeviceBounds(context.rect));
    }
    context.list.AddText(deviceRect, text_, style, rotation);
    if (cut) {
        context.list.PopClipRect();
    }
}

}  // namespace engine
