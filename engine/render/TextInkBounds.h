#pragma once

#include "engine/render/DrawCommand.h"
#include "engine/render/Rect.h"

namespace engine {

class DrawList;

// Where a host's renderer puts the ink of a text run. Only the host knows:
// glyphs may reach past the command's rectangle (a line that does not wrap,
// accents above the line, a slanted face). Damage tracking asks it for the
// texts that changed. Main thread only.
class TextInkBounds {
public:
    virtual ~TextInkBounds() = default;
    // Device pixels that painting this Text command of `list` can touch,
    // before any clip; antialiasing included.
    virtual Rect TextInk(const DrawList& list, const DrawCommand& command) = 0;
};

}  // namespace engine
