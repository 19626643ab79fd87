#pragma once

#include "engine/render/TextMeasurer.h"
#include "platform/qt/TextLayoutCache.h"

namespace platform {

// Measures texts with the same layouts the renderer paints, so a text box
// sized by the GUI fits what is drawn. Main thread only.
class QtTextMeasurer final : public engine::TextMeasurer {
public:
    explicit QtTextMeasurer(TextLayoutCache& layouts) : layouts_{layouts} {}

    engine::Vector2 Measure(const engine::TextMeasureRequest& request) override;
    bool HasFont(std::string_view fontKey) const override;

private:
    TextLayoutCache& layouts_;
};

}  // namespace platform
