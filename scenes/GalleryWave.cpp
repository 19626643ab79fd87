/*
 * Samples a sum of two sines across the graph's width on every update, hands the points to the
 * line renderer and builds a strip of triangles beneath the same curve. Both outputs read one
 * sample buffer, so it is filled first, and either target may be gone without stopping the other.
 */
#include "scenes/GalleryWave.h"

#include <cmath>
#include <numbers>

#include "engine/core/Time.h"
#include "engine/gui/RectTransform.h"

float GalleryWave::WaveAt(float x, float t) {
    constexpr float tau{2.0F * std::numbers::pi_v<float>};
    // The sum stays between 0.1 and 0.9. The large wave travels right (minus t), the small ripple
    // left (plus t).
    return 0.5F + 0.3F * std::sin(tau * (2.0F * x - t)) + 0.1F * std::sin(tau * (7.0F * x + 1.7F * t));
}

void GalleryWave::Update() {
    const float t{engine::Time::time() * speed};
    positions_.resize(PointCount);
    for (int i = 0; i < PointCount; ++i) {
        // Dividing by PointCount - 1 puts the last point exactly at 1.
        const float x{static_cast<float>(i) / static_cast<float>(PointCount - 1)};
        positions_[static_cast<std::size_t>(i)] = engine::Vector3{x, WaveAt(x, t), 0.0F};
    }
    if (engine::LineRenderer* l = line.get()) {
        l->SetPositions(positions_);
    }
    engine::MeshGraphic* mesh{area.get()};
    if (mesh == nullptr) {
        return;
    }
    // The mesh is in the element's own space: a strip of quads from the
    // baseline up to the wave, its top vertices bright and its bottom ones clear.
    const engine::RectTransform* rt{mesh->gameObject().GetComponent<engine::RectTransform>()};
    const engine::Rect r{rt != nullptr ? rt->rect() : engine::Rect{}};
    engine::Mesh& m{mesh->mesh()};
    auto& vertices = m.mutableVertices();
    auto& colors = m.mutableColors();
    auto& triangles = m.mutableTriangles();
    vertices.resize(static_cast<std::size_t>(PointCount) * 2);
    colors.resize(vertices.size());
    triangles.resize(static_cast<std::size_t>(PointCount - 1) * 6);
    for (int i = 0; i < PointCount; ++i) {
        const auto& p = positions_[static_cast<std::size_t>(i)];
        const float x{r.x + p.x * r.width};
        const auto top = static_cast<std::size_t>(i) * 2;
        vertices[top] = engine::Vector3{x, r.y + p.y * r.height * 0.8F, 0.0F};
        vertices[top + 1] = engine::Vector3{x, r.y, 0.0F};
        colors[top] = engine::Color{0.35F, 0.8F, 1.0F, 0.75F};
        colors[top + 1] = engine::Color{0.35F, 0.8F, 1.0F, 0.0F};
    }
    for (int i = 0; i + 1 < PointCount; ++i) {
        // Point i owns vertices 2i (top) and 2i + 1 (baseline), so quad 0 is 0, 2, 1 and 1, 2, 3.
        const int v{i * 2};
        int* tri{&triangles[static_cast<std::size_t>(i) * 6]};
        tri[0] = v;
        tri[1] = v + 2;
        tri[2] = v + 1;
        tri[3] = v + 1;
        tri[4] = v + 2;
        tri[5] = v + 3;
    }
    m.RecalculateBounds();
}
