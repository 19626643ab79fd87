#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Rect.h"
#include "engine/render/Vector3.h"

namespace engine {

// Triangles over vertices with a colour each, in the local units of the
// graphic that draws it. Setting new data reuses the buffers' capacity, so a
// mesh rebuilt every frame with the same sizes does not allocate.
class Mesh {
public:
    std::string name;

    // Empties the mesh; the capacity stays.
    void Clear();
    void SetVertices(std::span<const Vector3> vertices);
    void SetColors(std::span<const Color> colors);
    // Three indices per triangle into the vertices.
    void SetTriangles(std::span<const int> triangles);
    void RecalculateBounds();
    // A flat mesh in the screen's plane has one normal; nothing to compute.
    void RecalculateNormals() {}

    std::span<const Vector3> vertices() const { return vertices_; }
    std::span<const Color> colors() const { return colors_; }
    std::span<const int> triangles() const { return triangles_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const Rect& bounds() const { return bounds_; }

    // Direct access for builders that write in place (sizes stay the caller's business).
    std::vector<Vector3>& mutableVertices() { return vertices_; }
    std::vector<Color>& mutableColors() { return colors_; }
    std::vector<int>& mutableTriangles() { return triangles_; }

private:
    std::vector<Vector3> vertices_;
    std::vector<Color> colors_;
    std::vector<int> triangles_;
    Rect bounds_{};
};

}  // namespace engine
