#pragma once

#include <cmath>
#include <cstddef>
#include <span>

#include "engine/render/Vector3.h"

// The mesh steps the EEG mesh graphs share: the offset of a thick segment's edges from its centre line, and the
// triangle strip over quads written side by side.
namespace drawmesh {

// The segment's normal (dy, -dx), normalised and scaled to `halfWidth`; zero for a segment of zero length.
inline engine::Vector3 Normal(const engine::Vector3& from, const engine::Vector3& to, float halfWidth) {
    const float nx{to.y - from.y};
    const float ny{from.x - to.x};
    const float length{std::sqrt(nx * nx + ny * ny)};
    if (length < 1e-5F) {
        return engine::Vector3{};
    }
    return engine::Vector3{nx / length * halfWidth, ny / length * halfWidth, 0.0F};
}

// Two triangles for every step of two vertices over `vertexCount` vertices from `firstVertex`: (v, v+1, v+2) and
// (v+1, v+3, v+2) while v < firstVertex + vertexCount - 2, written from `at`. Answers the index after the last one
// written.
inline std::size_t WriteStrip(std::span<int> triangles, std::size_t at, int firstVertex, int vertexCount) {
    for (int v = firstVertex; v < firstVertex + vertexCount - 2; v += 2) {
        triangles[at] = v;
        triangles[at + 1] = v + 1;
        triangles[at + 2] = v + 2;
        triangles[at + 3] = v + 1;
        triangles[at + 4] = v + 3;
        triangles[at + 5] = v + 2;
        at += 6;
    }
    return at;
}

}  // namespace drawmesh
