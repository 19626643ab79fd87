#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Vector2.h"
#include "platform/qt/PixelTarget.h"

namespace platform {

// Draws an antialiased triangle mesh with a colour per vertex straight into a
// premultiplied ARGB picture. The triangles of one mesh add their coverage in
// a buffer first and the sum is blended once, so the edges that two triangles
// share leave no seam (painting each triangle antialiased on its own would
// blend the shared edge twice at half coverage and show it). Pixels wholly
// inside a triangle take the colour at their centre; edge pixels are sampled
// 4 x 4. Owns its buffers, which are kept between meshes (the coverage buffer
// all zero); main thread only.
class MeshRasterizer {
public:
    // `vertices` are in the target's pixels; `indices` name vertices three by
    // three; indices out of range skip their triangle. `opacity` scales alpha.
    void DrawMesh(const PixelTarget& target, std::span<const engine::Vector2> vertices,
                  std::span<const engine::Color> colors, std::span<const std::uint32_t> indices, float opacity);

private:
    struct Accumulated {
        float r{0.0F};
        float g{0.0F};
        float b{0.0F};
        float a{0.0F};
    };

    void AddTriangle(const engine::Vector2 (&v)[3], const PremultipliedColor (&c)[3]);

    std::vector<Accumulated> buffer_;
    // Per row of the mesh's bounds, the columns [from, to) that some triangle touched.
    std::vector<int> touchedFrom_;
    std::vector<int> touchedTo_;
    int left_{0};
    int top_{0};
    int right_{0};
    int bottom_{0};
};

}  // namespace platform
