/*
 * Copies a mesh into the draw list, moving its vertices to device space and tinting their colours.
 * Indices are checked before they are passed on, because the mesh setters accept any numbers.
 */
#include "engine/gui/MeshGraphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "runtime/Format.h"

namespace engine {

void MeshGraphic::Populate(GraphicDrawContext& context) {
    // The pointer is never null: the constructor makes a mesh and SetMesh replaces null with an
    // empty one.
    const Mesh& m{*mesh_};
    const std::span<const Vector3> vertices{m.vertices()};
    const std::span<const int> triangles{m.triangles()};
    // Drops an incomplete last triangle: 8 indices give 6.
    const std::size_t indexCount{triangles.size() - triangles.size() % 3};
    if (vertices.empty() || indexCount == 0) {
        return;
    }
    const Color tint{DrawColor(context.alpha)};
    DrawList::MeshData out{context.list.AddMesh(vertices.size(), indexCount)};
    const std::span<const Color> colors{m.colors()};
    // Colours count only when there is one per vertex; otherwise the whole mesh takes the plain
    // tint.
    const bool hasColors{colors.size() == vertices.size()};
    for (std::size_t i{0}; i < vertices.size(); ++i) {
        out.vertices[i] = context.localToDevice.Apply(Vector2{vertices[i].x, vertices[i].y});
        out.colors[i] = hasColors ? colors[i] * tint : tint;
    }
    const auto vertexCount{static_cast<int>(vertices.size())};
    bool badIndex{false};
    for (std::size_t t{0}; t < indexCount; t += 3) {
        const int a{triangles[t]};
        const int b{triangles[t + 1]};
        const int c{triangles[t + 2]};
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            // A degenerate triangle on vertex 0 draws nothing.
            out.indices[t] = 0;
            out.indices[t + 1] = 0;
            out.indices[t + 2] = 0;
            badIndex = true;
            continue;
        }
        out.indices[t] = static_cast<std::uint32_t>(a);
        out.indices[t + 1] = static_cast<std::uint32_t>(b);
        out.indices[t + 2] = static_cast<std::uint32_t>(c);
    }
    // The flag is never reset, so a graphic warns once in its lifetime, even if SetMesh later
    // gives it another faulty mesh.
    if (badIndex && !reportedBadIndex_) {
        reportedBadIndex_ = true;
        Log::Warning(runtime::Format("The mesh on {0} has triangle indices outside its {1} vertices",
                                     gameObject().Path(), vertexCount));
    }
}

}  // namespace engine
