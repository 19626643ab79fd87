#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/DrawCommand.h"
#include "engine/render/Rect.h"
#include "engine/render/TextStyle.h"
#include "engine/render/Vector2.h"

namespace engine {

// The frame's drawing, in order, as the GUI produces it and a host renderer
// paints it. Coordinates are device pixels, origin top-left, y down.
//
// Every buffer is kept from frame to frame: Reset() clears the contents and
// keeps the capacity, so once a frame of the same shape has been built no
// further heap allocation happens. Owned by the engine's frame; main thread
// only. A renderer only reads it.
class DrawList {
public:
    // Writable views of a mesh just added; valid until the next Add call.
    struct MeshData {
        std::span<Vector2> vertices;
        std::span<Color> colors;
        std::span<std::uint32_t> indices;  // relative to the mesh's first vertex
    };

    // Starts a new frame of the given target size; keeps every capacity.
    void Reset(int widthPixels, int heightPixels, const Color& clearColor = Color::black);

    int width() const { return width_; }
    int height() const { return height_; }
    const Color& clearColor() const { return clearColor_; }

    void AddFilledRect(const Rect& rect, const Color& color, float cornerRadius = 0.0F, Rotation2D rotation = {});
    // An outline drawn inside `rect`, `lineWidth` pixels wide.
    void AddRectFrame(const Rect& rect, const Color& color, float lineWidth, float cornerRadius = 0.0F,
                      Rotation2D rotation = {});
    // `assetPath` is relative to the assets folder; `pictureId` is PictureIdOf(assetPath)
    // (callers keep it with the path so the hash is not recomputed each frame).
    void AddPicture(const Rect& rect, std::string_view assetPath, std::uint32_t pictureId, const Color& tint,
                    const PictureFill& fill = {}, Rotation2D rotation = {},
                    const Rect& uvRect = Rect{0.0F, 0.0F, 1.0F, 1.0F});
    void AddGradientRect(const Rect& rect, const Color& from, const Color& to, GradientDirection direction,
                         float cornerRadius = 0.0F, Rotation2D rotation = {});
    void AddText(const Rect& rect, std::string_view utf8Text, const TextStyle& style, Rotation2D rotation = {});

    // Adds a polyline of `pointCount` points and returns them to be written in
    // place (valid until the next Add call).
    std::span<Vector2> AddPolyline(std::size_t pointCount, float lineWidth, const Color& color);
    void AddPolyline(std::span<const Vector2> points, float lineWidth, const Color& color);
    // Adds a triangle mesh and returns its buffers to be written in place.
    MeshData AddMesh(std::size_t vertexCount, std::size_t indexCount);

    // Clips what follows to `rect` intersected with the clip in effect.
    void PushClipRect(const Rect& rect);
    void PopClipRect();
    // Multiplies the alpha of what follows by `opacity`.
    void PushOpacity(float opacity);
    void PopOpacity();

    // The clip and the opacity in effect at the end of what was added so far.
    bool hasClip() const { return !clipStack_.empty(); }
    Rect currentClip() const;
    float currentOpacity() const { return opacityStack_.empty() ? 1.0F : opacityStack_.back(); }
    // Every push has been popped.
    bool IsBalanced() const { return clipStack_.empty() && opacityStack_.empty(); }

    std::span<const DrawCommand> commands() const { return commands_; }
    std::size_t size() const { return commands_.size(); }
    bool empty() const { return commands_.empty(); }

    // Payload of a command: the text of a Text command or the path of a Picture.
    std::string_view StringOf(const DrawCommand& command) const;
    std::string_view FontKeyOf(const DrawCommand& command) const;
    std::span<const Vector2> PointsOf(const DrawCommand& command) const;
    std::span<const Vector2> MeshVerticesOf(const DrawCommand& command) const;
    std::span<const Color> MeshColorsOf(const DrawCommand& command) const;
    std::span<const std::uint32_t> MeshIndicesOf(const DrawCommand& command) const;

    // FNV-1a of the path: the same path always yields the same id.
    static constexpr std::uint32_t PictureIdOf(std::string_view assetPath) {
        std::uint32_t hash{2166136261U};
        for (const char c : assetPath) {
            hash ^= static_cast<std::uint8_t>(c);
            hash *= 16777619U;
        }
        return hash;
    }

private:
    DrawCommand& Append(DrawCommandType type, const Rect& rect);
    std::uint32_t AppendString(std::string_view text);

    int width_{0};
    int height_{0};
    Color clearColor_{Color::black};
    std::vector<DrawCommand> commands_;
    std::vector<char> strings_;
    std::vector<Vector2> points_;
    std::vector<Vector2> meshVertices_;
    std::vector<Color> meshColors_;
    std::vector<std::uint32_t> meshIndices_;
    std::vector<Rect> clipStack_;
    std::vector<float> opacityStack_;
};

}  // namespace engine
