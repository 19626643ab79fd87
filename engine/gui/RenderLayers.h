#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Which object layers the camera draws: a culling mask of 32 layers, all on at
// first. An object on a layer that is off is neither drawn nor hit by the
// pointer; its children are judged by their own layers. Layer names: the
// engine's built-in ones ("Default" 0, "TransparentFX" 1, "Ignore Raycast" 2,
// "Water" 4, "UI" 5) and any the scenes add. Owned by the GUI system.
class RenderLayers {
public:
    static constexpr int kLayerCount{32};

    std::uint32_t cullingMask{0xFFFFFFFFU};

    bool IsVisible(int layer) const;
    void SetVisible(int layer, bool visible);
    void ShowAll() { cullingMask = 0xFFFFFFFFU; }

    // The layer of a name, -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // Names a user layer (8 to 31), as a project's layer settings do.
    static void SetLayerName(int layer, std::string name);
    static std::uint32_t GetMask(std::string_view name);

private:
    static std::array<std::string, kLayerCount>& Names();
};

}  // namespace engine
