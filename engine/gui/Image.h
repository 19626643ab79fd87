#pragma once

#include <cstdint>

#include "engine/gui/Graphic.h"
#include "engine/gui/ILayoutElement.h"
#include "engine/gui/Sprite.h"
#include "engine/render/DrawCommand.h"

namespace engine {

// A picture (or, without one, a plain rectangle) tinted by `color`. Simple
// images fill their rectangle; filled images show a part of it: horizontal
// or vertical from an origin edge, or radial (a pie) from an origin side,
// clockwise or not, by fillAmount (0..1). A gradient, when enabled, paints
// the rectangle in two colours (times `color`) in place of the picture.
// The preferred size is the picture's own. A picture missing from the assets
// is logged once and drawn as an empty frame of the element's size.
class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    struct Gradient {
        bool enabled{false};
        Color from{Color::white};
        Color to{Color::black};
        GradientDirection direction{GradientDirection::Vertical};
    };

    Sprite sprite;
    Type type{Type::Simple};
    FillMethod fillMethod{FillMethod::Radial360};
    int fillOrigin{0};
    float fillAmount{1.0F};
    bool fillClockwise{true};
    bool preserveAspect{false};
    // Rounded corners of the plain rectangle, the frame and the gradient.
    float cornerRadius{0.0F};
    Gradient gradient{};

    // Sizes the rectangle to the picture's own size.
    void SetNativeSize();
    // Whether the picture exists (an empty sprite counts as present).
    bool HasPicture();

    float layoutPreferredWidth() const override { return pictureSize_.x; }
    float layoutPreferredHeight() const override { return pictureSize_.y; }
    bool layoutSourceActive() const override { return isActiveAndEnabled(); }
    void CalculateLayoutInputHorizontal() override { Resolve(); }
    // The picture's size, of the sprite as it is now.
    void AddLayoutInputs(LayoutKey& key) override;

    void Populate(GraphicDrawContext& context) override;

private:
    void Resolve();
    void AddPlainFill(GraphicDrawContext& context, const Color& drawColor);

    std::uint32_t resolvedId_{0};
    std::string resolvedPath_;
    std::uint64_t resolvedCatalog_{0};
    bool present_{true};
    Vector2 pictureSize_{};
};

}  // namespace engine
