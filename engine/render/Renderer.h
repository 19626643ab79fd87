#pragma once

#include "engine/render/DamageRegion.h"
#include "engine/render/DrawList.h"

namespace engine {

class TextInkBounds;

// Paints a frame's draw list onto the target the renderer was made for (a
// window's back buffer, an offscreen image). The host implements it; it is
// called on the main thread once the draw list is complete. A renderer must
// not keep views into the list past the call.
class Renderer {
public:
    virtual ~Renderer() = default;
    // Paints the whole list.
    virtual void Render(const DrawList& list) = 0;
    // Paints only `damage` of the list over what the target kept from the
    // list painted before; nothing when the damage is empty. A renderer whose
    // target keeps nothing paints the whole list.
    virtual void Render(const DrawList& list, const DamageRegion& damage) {
        if (!damage.IsEmpty()) {
            Render(list);
        }
    }
    // Where this renderer's texts put their ink, for damage tracking; null
    // when it cannot say (a changed text then damages the whole target).
    virtual TextInkBounds* textInk() { return nullptr; }
};

}  // namespace engine
