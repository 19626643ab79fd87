/*
 * Keeps a visibility bit mask per instance and one table of layer names shared by the whole
 * process. Layer n is bit n of the mask, and the name lookups yield that n.
 */
#include "engine/gui/RenderLayers.h"

#include <utility>

namespace engine {

std::array<std::string, RenderLayers::kLayerCount>& RenderLayers::Names() {
    static std::array<std::string, kLayerCount> names{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    return names;
}

// The range check also keeps the shift below 32, beyond which it would be undefined.
bool RenderLayers::IsVisible(int layer) const {
    if (layer < 0 || layer >= kLayerCount) {
        return false;
    }
    return (cullingMask & (1U << static_cast<unsigned>(layer))) != 0;
}

void RenderLayers::SetVisible(int layer, bool visible) {
    if (layer < 0 || layer >= kLayerCount) {
        return;
    }
    const std::uint32_t bit{1U << static_cast<unsigned>(layer)};
    cullingMask = visible ? (cullingMask | bit) : (cullingMask & ~bit);
}

int RenderLayers::NameToLayer(std::string_view name) {
    // Slots past the initialiser list hold empty strings, so an empty name would otherwise match
    // an unnamed layer.
    if (name.empty()) {
        return -1;
    }
    const auto& names{Names()};
    for (int i{0}; i < kLayerCount; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string RenderLayers::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        return {};
    }
    return Names()[static_cast<std::size_t>(layer)];
}

void RenderLayers::SetLayerName(int layer, std::string name) {
    // Layers 0 to 7 can't be renamed.
    if (layer < 8 || layer >= kLayerCount) {
        return;
    }
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

// "UI" is layer 5 and gives 32; an unknown name gives 0.
std::uint32_t RenderLayers::GetMask(std::string_view name) {
    const int layer{NameToLayer(name)};
    return layer < 0 ? 0U : (1U << static_cast<unsigned>(layer));
}

}  // namespace engine
