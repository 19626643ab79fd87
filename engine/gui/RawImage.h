#pragma once

#include <string>

#include "engine/gui/Graphic.h"

namespace engine {

// Shows a live picture that the host keeps up to date (camera frames, video
// frames), named "live:<name>", or any asset picture, with a part of it
// (uvRect; negative sizes mirror). No size of its own: an AspectRatioFitter
// gives it the picture's shape.
class RawImage final : public Graphic {
public:
    std::string texture;
    Rect uvRect{0.0F, 0.0F, 1.0F, 1.0F};

    void Populate(GraphicDrawContext& context) override;
};

}  // namespace engine
