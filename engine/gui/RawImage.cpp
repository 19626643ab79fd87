/*
 * Queues the texture as one tinted picture placed over the element's rectangle, with uvRect
 * choosing the part shown; an empty name or zero alpha queues nothing.
 */
#include "engine/gui/RawImage.h"

#include "engine/render/DrawList.h"

namespace engine {

void RawImage::Populate(GraphicDrawContext& context) {
    const Color drawColor{DrawColor(context.alpha)};
    if (texture.empty() || drawColor.a <= 0.0F) {
        return;
    }
    Rect deviceRect{};
    Rotation2D rotation{};
    context.Place(context.rect, deviceRect, rotation);
    context.list.AddPicture(deviceRect, texture, DrawList::PictureIdOf(texture), drawColor, PictureFill{}, rotation,
                            uvRect);
}

}  // namespace engine
