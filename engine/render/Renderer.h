#pragma once

#include "engine/render/DrawList.h"

namespace engine {

// Paints a frame's draw list onto the target the renderer was made for (a
// window's back buffer, an offscreen image). The host implements it; the
// engine calls Render once per frame on the main thread, after the draw list
// is complete. A renderer must not keep views into the list past the call.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Render(const DrawList& list) = 0;
};

}  // namespace engine
