#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/LineRenderer.h"
#include "engine/gui/MeshGraphic.h"

// Moves the gallery's graph every frame: a travelling wave drawn as a line
// and, under it, a filled area drawn as a mesh whose colour fades from the
// wave down to the baseline. Both reuse their buffers from frame to frame.
class GalleryWave final : public engine::Behaviour {
public:
    static constexpr int PointCount{240};

    engine::WeakRef<engine::LineRenderer> line;
    engine::WeakRef<engine::MeshGraphic> area;
    // Cycles per second the wave travels.
    float speed{0.25F};

    // The wave's height (0 bottom, 1 top) at x (0..1) and time t.
    static float WaveAt(float x, float t);

protected:
    void Update() override;

private:
    std::vector<engine::Vector3> positions_;
};
