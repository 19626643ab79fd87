#pragma once

#include <memory>

#include "engine/gui/Graphic.h"
#include "engine/gui/Mesh.h"

namespace engine {

// Draws a Mesh: vertices in the element's own space (relative to its pivot,
// moved, scaled and turned with its rect transform), vertex colours times
// `color` (white where the mesh has no colours), triangles as given. A
// triangle with an index outside the vertices is left out (logged once).
// Not a raycast target unless set.
class MeshGraphic final : public Graphic {
public:
    MeshGraphic() : mesh_{std::make_shared<Mesh>()} { raycastTarget = false; }

    Mesh& mesh() { return *mesh_; }
    const Mesh& mesh() const { return *mesh_; }
    std::shared_ptr<Mesh> sharedMesh() const { return mesh_; }
    // Draws another mesh (shared with its other users); null gives an empty mesh.
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = mesh ? std::move(mesh) : std::make_shared<Mesh>(); }

    bool boundedByRect() const override { return false; }
    void Populate(GraphicDrawContext& context) override;

private:
    std::shared_ptr<Mesh> mesh_;
    bool reportedBadIndex_{false};
};

}  // namespace engine
