#pragma once

#include <cstdint>
#include <string_view>

#include "engine/render/Color.h"
#include "engine/render/Rect.h"
#include "engine/render/TextStyle.h"
#include "engine/render/Vector2.h"

namespace engine {

enum class DrawCommandType : std::uint8_t {
    FilledRect,    // rect, color, cornerRadius
    RectFrame,     // rect, color, lineWidth (inside the rect), cornerRadius
    Picture,       // rect, string = asset path or live picture name, pictureId, color = tint, fill, uvRect
    GradientRect,  // rect, color -> color2 along gradientDirection, cornerRadius
    Text,          // rect, string = UTF-8 text, font = font key, text fields, color
    Polyline,      // points [firstPoint, +pointCount), lineWidth, color
    Mesh,          // vertices/colours [firstPoint, +pointCount), indices [firstIndex, +indexCount)
    PushClip,      // rect = the clip in effect from here (already intersected with the outer clip)
    PopClip,       // rect = the clip in effect again; hasClip false when none is left
    PushOpacity,   // opacity = the product in effect from here
    PopOpacity,    // opacity = the product in effect again
};

// How a picture is filled. Horizontal: origin 0 left, 1 right. Vertical:
// origin 0 bottom, 1 top. Radial360: origin 0 bottom, 1 right, 2 top, 3 left,
// sweeping clockwise or counter-clockwise on screen from the origin.
enum class PictureFillMethod : std::uint8_t { None, Horizontal, Vertical, Radial360 };

// Which way a two-colour gradient runs: Horizontal from color at the left to
// color2 at the right, Vertical from color at the top to color2 at the bottom.
enum class GradientDirection : std::uint8_t { Horizontal, Vertical };

// A rotation of a rect-shaped command about a point, both in device pixels.
// Degrees are clockwise on screen (y points down).
struct Rotation2D {
    float degrees{0.0F};
    Vector2 pivot{};
};

// Pictures are assets (SVG or PNG, path relative to the assets folder) or live
// pictures that the host updates itself (camera frames, video frames), named
// with the prefix kLivePicturePrefix, e.g. "live:camera".
inline constexpr std::string_view kLivePicturePrefix{"live:"};

struct PictureFill {
    PictureFillMethod method{PictureFillMethod::None};
    std::uint8_t origin{0};
    float amount{1.0F};
    bool clockwise{true};
    // Keep the picture's aspect ratio, centred in the rect.
    bool preserveAspect{false};
};

// One command of a draw list. Coordinates are device pixels with the origin at
// the top-left of the target and y pointing down. Fields that a command type
// does not use keep their defaults. Variable-length payloads (texts, paths,
// points, mesh data) live in the list's flat buffers and are read through
// DrawList's accessors.
struct DrawCommand {
    DrawCommandType type{DrawCommandType::FilledRect};
    Rect rect{};
    Rotation2D rotation{};
    Color color{Color::white};
    Color color2{Color::white};
    float cornerRadius{0.0F};
    float lineWidth{1.0F};
    GradientDirection gradientDirection{GradientDirection::Horizontal};

    PictureFill fill{};
    // Part of the picture shown, in fractions of its size from its top-left;
    // a negative width or height mirrors it.
    Rect uvRect{0.0F, 0.0F, 1.0F, 1.0F};
    // Stable hash of the asset path, for the host's picture cache.
    std::uint32_t pictureId{0};

    float fontPixelSize{0.0F};
    TextAnchor alignment{TextAnchor::UpperLeft};
    FontStyle fontStyle{FontStyle::Normal};
    bool wrap{false};
    float lineSpacing{1.0F};

    float opacity{1.0F};
    bool hasClip{false};

    std::uint32_t stringOffset{0};
    std::uint32_t stringLength{0};
    std::uint32_t fontOffset{0};
    std::uint32_t fontLength{0};
    std::uint32_t firstPoint{0};
    std::uint32_t pointCount{0};
    std::uint32_t firstIndex{0};
    std::uint32_t indexCount{0};
};

}  // namespace engine
