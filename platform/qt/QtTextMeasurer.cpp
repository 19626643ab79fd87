/*
 * Answers the GUI's questions about text from the shared layout cache: a size is that of the
 * layout cached under all six properties of the request.
 */
#include "platform/qt/QtTextMeasurer.h"

namespace platform {

engine::Vector2 QtTextMeasurer::Measure(const engine::TextMeasureRequest& request) {
    const TextLayoutKey key{request.text,      request.fontKey,     request.pixelSize,
                            request.fontStyle, request.lineSpacing, request.wrapWidth};
    return layouts_.Get(key).size;
}

bool QtTextMeasurer::HasFont(std::string_view fontKey) const { return layouts_.fonts().HasFont(fontKey); }

}  // namespace platform
