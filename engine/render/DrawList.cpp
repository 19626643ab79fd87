/*
 * Records one frame of drawing as a flat list of commands plus side buffers for data of no fixed
 * size: characters, points and mesh data. An Add method with such a payload writes it at the end
 * of the matching buffer and stores offset and length in its command; the reader methods turn
 * those numbers back into views. Offsets are stored because the buffers may move as they grow.
 * Clip and opacity also pass through stacks, so each push or pop command carries the resulting
 * state and a reader needs no stack of its own.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cassert>

namespace engine {

void DrawList::Reset(int widthPixels, int heightPixels, const Color& clearColor) {
    width_ = widthPixels;
    height_ = heightPixels;
    clearColor_ = clearColor;
    // clear() keeps the capacity of every buffer: the next frame of the same
    // shape writes into memory already held.
    commands_.clear();
    strings_.clear();
    points_.clear();
    meshVertices_.clear();
    meshColors_.clear();
    meshIndices_.clear();
    // The stacks are emptied too, so a push left open in one frame cannot clip or fade the next
    // one.
    clipStack_.clear();
    opacityStack_.clear();
}

// Fields not set by the caller keep the defaults of a new DrawCommand, which matters to code that
// compares whole commands. The returned reference lasts only until the next Append, which may move
// commands_; growing a payload buffer does not affect it.
DrawCommand& DrawList::Append(DrawCommandType type, const Rect& rect) {
    DrawCommand& command{commands_.emplace_back()};
    command.type = type;
    command.rect = rect;
    return command;
}

// Returns where the text starts in strings_. No terminator is written, so the caller must store
// the length as well: after "ab" and "cde" in an empty buffer the offsets are 0 and 2, and only
// the lengths separate the two. The text must not be a view into strings_ itself, because the
// insert may move that buffer.
std::uint32_t DrawList::AppendString(std::string_view text) {
    const auto offset{static_cast<std::uint32_t>(strings_.size())};
    strings_.insert(strings_.end(), text.begin(), text.end());
    return offset;
}

void DrawList::AddFilledRect(const Rect& rect, const Color& color, float cornerRadius, Rotation2D rotation) {
    DrawCommand& command{Append(DrawCommandType::FilledRect, rect)};
    command.color = color;
    command.cornerRadius = cornerRadius;
    command.rotation = rotation;
}

void DrawList::AddRectFrame(const Rect& rect, const Color& color, float lineWidth, float cornerRadius,
                            Rotation2D rotation) {
    DrawCommand& command{Append(DrawCommandType::RectFrame, rect)};
    command.color = color;
    command.lineWidth = lineWidth;
    command.cornerRadius = cornerRadius;
    command.rotation = rotation;
}

void DrawList::AddPicture(const Rect& rect, std::string_view assetPath, std::uint32_t pictureId, const Color& tint,
                          const PictureFill& fill, Rotation2D rotation, const Rect& uvRect) {
    const std::uint32_t offset{AppendString(assetPath)};
    DrawCommand& command{Append(DrawCommandType::Picture, rect)};
    command.stringOffset = offset;
    command.stringLength = static_cast<std::uint32_t>(assetPath.size());
    command.pictureId = pictureId;
    command.color = tint;
    command.fill = fill;
    // Overrides the amount just copied with fill, so the command holds a share from 0 to 1: 1.5
    // becomes 1 and -0.2 becomes 0.
    command.fill.amount = std::clamp(fill.amount, 0.0F, 1.0F);
    command.rotation = rotation;
    command.uvRect = uvRect;
}

void DrawList::AddGradientRect(const Rect& rect, const Color& from, const Color& to, GradientDirection direction,
                               float cornerRadius, Rotation2D rotation) {
    DrawCommand& command{Append(DrawCommandType::GradientRect, rect)};
    command.color = from;
    command.color2 = to;
    command.gradientDirection = direction;
    command.cornerRadius = cornerRadius;
    command.rotation = rotation;
}

void DrawList::AddText(const Rect& rect, std::string_view utf8Text, const TextStyle& style, Rotation2D rotation) {
    const std::uint32_t textOffset{AppendString(utf8Text)};
    // The font key goes into the same buffer, right behind the text, with its own offset and
    // length. The command therefore does not depend on the lifetime of the style's string.
    const std::uint32_t fontOffset{AppendString(style.fontKey)};
    DrawCommand& command{Append(DrawCommandType::Text, rect)};
    command.stringOffset = textOffset;
    command.stringLength = static_cast<std::uint32_t>(utf8Text.size());
    command.fontOffset = fontOffset;
    command.fontLength = static_cast<std::uint32_t>(style.fontKey.size());
    command.color = style.color;
    command.fontPixelSize = style.pixelSize;
    command.alignment = style.alignment;
    command.fontStyle = style.fontStyle;
    command.wrap = style.wrap;
    command.lineSpacing = style.lineSpacing;
    command.rotation = rotation;
}

std::span<Vector2> DrawList::AddPolyline(std::size_t pointCount, float lineWidth, const Color& color) {
    const std::size_t first{points_.size()};
    // The resize comes before the span is built, since growing may move the points. Earlier spans
    // from this method may dangle after it, while commands stay valid because they hold indices.
    points_.resize(first + pointCount);
    // The rectangle is left empty: the extent is not known yet, as the caller writes the points
    // after this returns.
    DrawCommand& command{Append(DrawCommandType::Polyline, Rect{})};
    command.firstPoint = static_cast<std::uint32_t>(first);
    command.pointCount = static_cast<std::uint32_t>(pointCount);
    command.lineWidth = lineWidth;
    command.color = color;
    return std::span<Vector2>{points_}.subspan(first, pointCount);
}

void DrawList::AddPolyline(std::span<const Vector2> points, float lineWidth, const Color& color) {
    // The other overload reserves room for exactly points.size() points and adds the command, so
    // the copy fills the whole target.
    const std::span<Vector2> target{AddPolyline(points.size(), lineWidth, color)};
    std::copy(points.begin(), points.end(), target.begin());
}

DrawList::MeshData DrawList::AddMesh(std::size_t vertexCount, std::size_t indexCount) {
    const std::size_t firstVertex{meshVertices_.size()};
    const std::size_t firstIndex{meshIndices_.size()};
    meshVertices_.resize(firstVertex + vertexCount);
    // Colours grow in step with the vertices, so one firstPoint and pointCount pair addresses both
    // buffers. White is the starting value for a caller that writes no colours.
    meshColors_.resize(firstVertex + vertexCount, Color::white);
    meshIndices_.resize(firstIndex + indexCount);
    DrawCommand& command{Append(DrawCommandType::Mesh, Rect{})};
    // With 4 vertices and 6 indices already held, a mesh of 3 and 3 gets firstPoint 4 and
    // firstIndex 6, while its own indices still count from 0.
    command.firstPoint = static_cast<std::uint32_t>(firstVertex);
    command.pointCount = static_cast<std::uint32_t>(vertexCount);
    command.firstIndex = static_cast<std::uint32_t>(firstIndex);
    command.indexCount = static_cast<std::uint32_t>(indexCount);
    return MeshData{std::span<Vector2>{meshVertices_}.subspan(firstVertex, vertexCount),
                    std::span<Color>{meshColors_}.subspan(firstVertex, vertexCount),
                    std::span<std::uint32_t>{meshIndices_}.subspan(firstIndex, indexCount)};
}

// With no clip pushed, the whole target is the clip.
Rect DrawList::currentClip() const {
    if (clipStack_.empty()) {
        return Rect{0.0F, 0.0F, static_cast<float>(width_), static_cast<float>(height_)};
    }
    return clipStack_.back();
}

void DrawList::PushClipRect(const Rect& rect) {
    // The stack holds clips that are already intersected, so the top alone is the clip in effect.
    // Pushing x 0 to 100 and then x 50 to 150 stores 50 to 100 for the second.
    const Rect effective{clipStack_.empty() ? rect : Rect::Intersect(clipStack_.back(), rect)};
    clipStack_.push_back(effective);
    DrawCommand& command{Append(DrawCommandType::PushClip, effective)};
    command.hasClip = true;
}

void DrawList::PopClipRect() {
    assert(!clipStack_.empty() && "PopClipRect without a matching PushClipRect");
    // Where asserts are compiled out, an unmatched pop adds no command and leaves the state as it
    // was.
    if (clipStack_.empty()) {
        return;
    }
    // The pop comes first, so that currentClip() yields the clip to return to. After the outermost
    // pop hasClip is false and the rectangle is the full target.
    clipStack_.pop_back();
    DrawCommand& command{Append(DrawCommandType::PopClip, currentClip())};
    command.hasClip = !clipStack_.empty();
}

void DrawList::PushOpacity(float opacity) {
    // The stored value is the product of all open levels: 0.5 inside 0.5 gives 0.25, and popping
    // the inner one brings back 0.5 without a division, which would fail for a level of 0.
    const float effective{currentOpacity() * std::clamp(opacity, 0.0F, 1.0F)};
    opacityStack_.push_back(effective);
    DrawCommand& command{Append(DrawCommandType::PushOpacity, Rect{})};
    command.opacity = effective;
}

void DrawList::PopOpacity() {
    assert(!opacityStack_.empty() && "PopOpacity without a matching PushOpacity");
    if (opacityStack_.empty()) {
        return;
    }
    opacityStack_.pop_back();
    DrawCommand& command{Append(DrawCommandType::PopOpacity, Rect{})};
    // Read after the pop, this is the enclosing level's opacity, or 1 when none is left.
    command.opacity = currentOpacity();
}

// The command must come from this list and this frame, as its offsets mean nothing in other
// buffers. The view lasts until strings_ grows or is reset.
std::string_view DrawList::StringOf(const DrawCommand& command) const {
    return std::string_view{strings_.data() + command.stringOffset, command.stringLength};
}

std::string_view DrawList::FontKeyOf(const DrawCommand& command) const {
    return std::string_view{strings_.data() + command.fontOffset, command.fontLength};
}

// For Polyline commands only: a Mesh uses the same two fields for positions in the mesh buffers.
std::span<const Vector2> DrawList::PointsOf(const DrawCommand& command) const {
    return std::span<const Vector2>{points_}.subspan(command.firstPoint, command.pointCount);
}

std::span<const Vector2> DrawList::MeshVerticesOf(const DrawCommand& command) const {
    return std::span<const Vector2>{meshVertices_}.subspan(command.firstPoint, command.pointCount);
}

std::span<const Color> DrawList::MeshColorsOf(const DrawCommand& command) const {
    return std::span<const Color>{meshColors_}.subspan(command.firstPoint, command.pointCount);
}

std::span<const std::uint32_t> DrawList::MeshIndicesOf(const DrawCommand& command) const {
    return std::span<const std::uint32_t>{meshIndices_}.subspan(command.firstIndex, command.indexCount);
}

}  // namespace engine
