/*
 * Paints an image as a picture, a gradient, a plain colour or a hollow frame, and gives layout the
 * picture's size. Resolve caches whether the picture was found and how big it is; layout,
 * SetNativeSize and Populate call it before using those values. Populate picks one way to paint:
 * the missing-picture frame comes before the gradient, and the gradient before the sprite. Partial
 * fills of a plain rectangle become geometry here, while those of a picture are passed on as
 * PictureFill settings.
 */
#include "engine/gui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/gui/GuiSystem.h"
#include "engine/gui/LayoutKey.h"
#include "engine/gui/RectTransform.h"
#include "engine/render/PictureCatalog.h"

namespace engine {

namespace {

// Segments in a full circle; a partial pie uses its share, rounded up.
constexpr int kRadialSegments{48};

PictureFillMethod ToDrawFill(Image::FillMethod method) {
    switch (method) {
        case Image::FillMethod::Horizontal:
            return PictureFillMethod::Horizontal;
        case Image::FillMethod::Vertical:
            return PictureFillMethod::Vertical;
        case Image::FillMethod::Radial360:
            return PictureFillMethod::Radial360;
    }
    return PictureFillMethod::None;
}

// The part of `rect` (local, y up) that a linear fill shows.
Rect LinearPart(const Rect& rect, Image::FillMethod method, int origin, float amount) {
    if (method == Image::FillMethod::Horizontal) {
        // For a width of 200 and an amount of 0.25, origin 1 shows the last 50 and origin 0 the
        // first 50.
        const float width{rect.width * amount};
        return origin == 1 ? Rect{rect.xMax() - width, rect.y, width, rect.height}
                           : Rect{rect.x, rect.y, width, rect.height};
    }
    const float height{rect.height * amount};
    return origin == 1 ? Rect{rect.x, rect.yMax() - height, rect.width, height}
                       : Rect{rect.x, rect.y, rect.width, height};
}

}  // namespace

void Image::Resolve() {
    GuiSystem* gui{GuiSystem::TryCurrent()};
    // Without a GUI the version is 0, while a GUI's count starts at 1, so a result cached without
    // one is resolved again once a GUI exists.
    const std::uint64_t catalogVersion{gui != nullptr ? gui->measurerVersion() : 0};
    if (resolvedId_ == sprite.id() && resolvedPath_ == sprite.path() && resolvedCatalog_ == catalogVersion) {
        return;
    }
    resolvedId_ = sprite.id();
    resolvedPath_ = sprite.path();
    resolvedCatalog_ = catalogVersion;
    // An empty sprite leaves with these values, present and of zero size, so it is painted as a
    // plain rectangle and not as a missing picture.
    present_ = true;
    pictureSize_ = Vector2{};
    if (sprite.empty() || gui == nullptr) {
        return;
    }
    if (const auto size{gui->pictureCatalog().PictureSize(sprite.path())}) {
        pictureSize_ = *size;
    } else {
        present_ = false;
        gui->ReportMissingPicture(sprite.path());
    }
}

void Image::AddLayoutInputs(LayoutKey& key) {
    Resolve();
    key.Add(pictureSize_);
}

bool Image::HasPicture() {
    Resolve();
    return present_;
}

void Image::SetNativeSize() {
    Resolve();
    if (!sprite.empty() && present_) {
        RectTransform& rect{rectTransform()};
        // Bringing the anchors together keeps the parent's size out of the rectangle, so sizeDelta
        // alone sets its size.
        rect.anchorMax = rect.anchorMin;
        rect.sizeDelta = pictureSize_;
    }
}

void Image::AddPlainFill(GraphicDrawContext& context, const Color& drawColor) {
    const float amount{std::clamp(fillAmount, 0.0F, 1.0F)};
    // A full fill is drawn like a simple image and keeps its rounded corners; partial fills have
    // square ones.
    if (type == Type::Simple || amount >= 1.0F) {
        Rect deviceRect{};
        Rotation2D rotation{};
        context.Place(context.rect, deviceRect, rotation);
        context.list.AddFilledRect(deviceRect, drawColor, cornerRadius * context.LocalToDeviceScale(), rotation);
        return;
    }
    if (amount <= 0.0F) {
        return;
    }
    if (fillMethod != FillMethod::Radial360) {
        Rect deviceRect{};
        Rotation2D rotation{};
        context.Place(LinearPart(context.rect, fillMethod, fillOrigin, amount), deviceRect, rotation);
        context.list.AddFilledRect(deviceRect, drawColor, 0.0F, rotation);
        return;
    }
    // A pie from the centre: a fan of triangles whose rim runs along the
    // rectangle's ellipse, starting at the origin side.
    const Rect& r{context.rect};
    const Vector2 center{r.center()};
    // An amount of 0.25 gives 12 segments, hence 14 vertices (the centre and 13 rim points) and 36
    // indices. The amount is above zero here, and at least one segment is made.
    const int segments{std::max(1, static_cast<int>(std::ceil(amount * kRadialSegments)))};
    DrawList::MeshData mesh{
        context.list.AddMesh(static_cast<std::size_t>(segments) + 2, static_cast<std::size_t>(segments) * 3)};
    const float startAngles[4]{-90.0F, 0.0F, 90.0F, 180.0F};  // bottom, right, top, left (y up)
    const float start{startAngles[std::clamp(fillOrigin, 0, 3)] * std::numbers::pi_v<float> / 180.0F};
    // Angles grow counterclockwise with y up, so clockwise sweeps are negative: from the bottom
    // (-90 degrees), a clockwise quarter ends at -180, the left side.
    const float sweep{amount * 2.0F * std::numbers::pi_v<float> * (fillClockwise ? -1.0F : 1.0F)};
    mesh.vertices[0] = context.localToDevice.Apply(center);
    for (int i{0}; i <= segments; ++i) {
        const float angle{start + sweep * static_cast<float>(i) / static_cast<float>(segments)};
        const Vector2 rim{center.x + std::cos(angle) * r.width * 0.5F, center.y + std::sin(angle) * r.height * 0.5F};
        mesh.vertices[static_cast<std::size_t>(i) + 1] = context.localToDevice.Apply(rim);
    }
    for (Color& c : mesh.colors) {
        c = drawColor;
    }
    for (int i{0}; i < segments; ++i) {
        const auto at{static_cast<std::size_t>(i) * 3};
        // Each triangle joins the centre to two neighbouring rim points; the last one ends at
        // vertex segments + 1, the final one in the mesh.
        mesh.indices[at] = 0;
        mesh.indices[at + 1] = static_cast<std::uint32_t>(i) + 1;
        mesh.indices[at + 2] = static_cast<std::uint32_t>(i) + 2;
    }
}

void Image::Populate(GraphicDrawContext& context) {
    Resolve();
    const Color drawColor{DrawColor(context.alpha)};
    Rect deviceRect{};
    Rotation2D rotation{};
    context.Place(context.rect, deviceRect, rotation);
    if (!present_) {
        context.list.AddRectFrame(deviceRect, drawColor, 1.0F, 0.0F, rotation);
        return;
    }
    // The gradient's colours are multiplied by this tint as well, so a fully transparent tint can
    // skip every paint below.
    if (drawColor.a <= 0.0F) {
        return;
    }
    // The gradient covers the whole rectangle; type and fillAmount have no effect on it.
    if (gradient.enabled) {
        const Color from{gradient.from * DrawColor(context.alpha)};
        const Color to{gradient.to * DrawColor(context.alpha)};
        context.list.AddGradientRect(deviceRect, from, to, gradient.direction,
                                     cornerRadius * context.LocalToDeviceScale(), rotation);
        return;
    }
    if (sprite.empty()) {
        AddPlainFill(context, drawColor);
        return;
    }
    PictureFill fill{};
    fill.preserveAspect = preserveAspect;
    if (type == Type::Filled) {
        fill.method = ToDrawFill(fillMethod);
        // Linear fills have two origins and radial ones four, so an origin of 3 becomes 1 on a
        // horizontal fill. Clamping comes before the cast, which would otherwise wrap values
        // outside eight bits.
        fill.origin = static_cast<std::uint8_t>(std::clamp(fillOrigin, 0, fillMethod == FillMethod::Radial360 ? 3 : 1));
        fill.amount = std::clamp(fillAmount, 0.0F, 1.0F);
        fill.clockwise = fillClockwise;
        if (fill.amount <= 0.0F) {
            return;
        }
    }
    context.list.AddPicture(deviceRect, sprite.path(), sprite.id(), drawColor, fill, rotation);
}

}  // namespace engine
