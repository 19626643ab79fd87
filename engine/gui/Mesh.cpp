/*
 * Stores vertex, colour and index buffers and computes their bounding rectangle on request. The
 * setters leave the bounds alone, so RecalculateBounds must follow a change of vertices before
 * bounds() is read.
 */
#include "engine/gui/Mesh.h"

#include <algorithm>

namespace engine {

void Mesh::Clear() {
    vertices_.clear();
    colors_.clear();
    triangles_.clear();
    bounds_ = Rect{};
}

void Mesh::SetVertices(std::span<const Vector3> vertices) { vertices_.assign(vertices.begin(), vertices.end()); }

void Mesh::SetColors(std::span<const Color> colors) { colors_.assign(colors.begin(), colors.end()); }

void Mesh::SetTriangles(std::span<const int> triangles) { triangles_.assign(triangles.begin(), triangles.end()); }

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Rect{};
        return;
    }
    // Starting from the first vertex rather than zero keeps the origin out: x values 5 to 9 give
    // left 5.
    float left{vertices_[0].x};
    float right{left};
    float bottom{vertices_[0].y};
    float top{bottom};
    for (const Vector3& v : vertices_) {
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        bottom = std::min(bottom, v.y);
        top = std::max(top, v.y);
    }
    bounds_ = Rect::MinMax(left, bottom, right, top);
}

}  // namespace engine
