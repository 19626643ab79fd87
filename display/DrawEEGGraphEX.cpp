/*
 * Draws one EEG channel as a scrolling line from a ring of samples. The wave task, started on
 * enabling, refills a quarter of the ring every 30 frames, rebuilds the mesh every frame and then
 * blanks the entries at the sweep's position. After a refill windowStart marks the oldest block,
 * and frameCount tells how far the sweep has moved into it; SweepStart joins the two into the
 * index drawn at the left edge.
 */
#include "display/DrawEEGGraphEX.h"

#include <any>
#include <cmath>
#include <numbers>
#include <span>

#include "display/DrawEEGGraphMesh.h"
#include "display/useEEG.h"
#include "engine/core/GameObject.h"
#include "engine/core/TaskWaits.h"

DrawEEGGraphEX::DrawEEGGraphEX() {
    // Registered at construction: the selector may send it before the graph's object was ever active.
    RegisterMessage("ShowGraph", [this](const std::any& argument) {
        if (const bool* state = std::any_cast<bool>(&argument)) {
            ShowGraph(*state);
        }
    });
}

void DrawEEGGraphEX::Awake() {
    engine::MeshGraphic* graphic{GetComponent<engine::MeshGraphic>()};
    if (graphic == nullptr) {
        graphic = gameObject().AddComponent<engine::MeshGraphic>();
    }
    graphic->mesh().name = kMeshName;
    mesh_ = graphic;
    eegWindow.fill(0.0F);
    windowStart = 0;
    frameCount = 0;
}

void DrawEEGGraphEX::OnEnable() { wave_.Start(*this, UpdateWave()); }

void DrawEEGGraphEX::ShowGraph(bool state) {
    showGraph = state;
    UpdateGraph();
}

void DrawEEGGraphEX::ClearGraph() { eegWindow.fill(0.0F); }

void DrawEEGGraphEX::UpdateEEGSignal(float value) {
    eegWindow[static_cast<std::size_t>(windowStart)] = std::isnan(value) ? 0.0F : value;
    windowStart = windowStart + 1 >= WINDOW_SIZE ? 0 : windowStart + 1;
}

engine::Task DrawEEGGraphEX::UpdateWave() {
    doUpdate = true;
    while (doUpdate) {
        if (frameCount % FRAME_RATE == 0) {
            frameCount = 0;
            RefillBlock();
        }
        UpdateGraph();
        // The region where the next block lands shows flat until the block arrives.
        const int p{SweepStart()};
        // The sweep moves 250 / 30, about 8.3 entries, a frame (0, 8, 16, 25), so its steps are 8
        // or 9 long and nine entries leave no gap.
        for (int k = 0; k < 9; ++k) {
            eegWindow[static_cast<std::size_t>((p + k) % WINDOW_SIZE)] = 0.0F;
        }
        ++frameCount;
        co_await engine::NextFrame();
    }
}

void DrawEEGGraphEX::RefillBlock() {
    // A channel outside the range fills the block with zeros instead of reading past its data.
    const bool liveChannel{channel >= 0 && channel < useEEG::kChannels};
    for (int i = 0; i < BUFFER_SIZE; ++i) {
        float x{0.0F};
        if (simulateSignal) {
            // Whole degrees: one sine period over the block.
            const int degrees{i * 360 / BUFFER_SIZE};
            x = static_cast<float>(std::sin(degrees * std::numbers::pi / 180.0) * 100.0);
        } else if (liveChannel) {
            x = useEEG::rawData[static_cast<std::size_t>(channel * BUFFER_SIZE + i)] * 0.61F;
        }
        // Written without wrapping, so windowStart must be 750 or less when a refill begins.
        eegWindow[static_cast<std::size_t>(windowStart + i)] = x / 100.0F;
    }
    // Goes 0, 250, 500, 750 and back to 0, as 750 + 500 exceeds the ring.
    windowStart = windowStart + 2 * BUFFER_SIZE <= WINDOW_SIZE ? windowStart + BUFFER_SIZE : 0;
}

int DrawEEGGraphEX::SweepStart() const {
    return windowStart + static_cast<int>(static_cast<double>(frameCount) * BUFFER_SIZE / 30.0);
}

float DrawEEGGraphEX::Scaled(float entry) const {
    float y{entry * amplitude};
    if (y > amplitude) {
        y = amplitude;
    }
    if (y < -amplitude) {
        y = -amplitude;
    }
    return y;
}

void DrawEEGGraphEX::UpdateGraph() {
    engine::MeshGraphic* graphic{mesh_.get()};
    // ShowGraph can arrive before Awake has set the graphic; the state is kept and the first
    // rebuild uses it.
    if (graphic == nullptr) {
        return;
    }
    engine::Mesh& mesh{graphic->mesh()};
    if (!showGraph) {
        mesh.Clear();
        return;
    }
    auto& vertices{mesh.mutableVertices()};
    auto& colors{mesh.mutableColors()};
    auto& triangles{mesh.mutableTriangles()};
    // Kept arrays: sized once, overwritten in full every rebuild.
    vertices.resize(kVertexCount);
    colors.resize(kVertexCount);
    triangles.resize(kIndexCount);

    const engine::Color inside{baseColors.empty() ? engine::Color::white : baseColors[0]};
    const engine::Color clipped{baseColors.size() < 2 ? inside : baseColors[1]};
    int p{SweepStart()};
    // Once a sweep's last frame is done frameCount is 30, so a rebuild requested before the refill
    // can start at 750 + 250 = 1000, which is entry 0.
    if (p >= WINDOW_SIZE) {
        p -= WINDOW_SIZE;
    }
    // Seeds the line with the oldest sample; otherwise the first quad would start at the right end
    // of the last rebuild.
    lineEnd = engine::Vector3{0.0F, Scaled(eegWindow[static_cast<std::size_t>(p)]) + 0.5F, 0.0F};
    for (int i = 0; i < WINDOW_SIZE; ++i) {
        const float y{Scaled(eegWindow[static_cast<std::size_t>(p)])};
        lineStart = lineEnd;
        lineEnd = engine::Vector3{interval * static_cast<float>(i), y + 0.5F, 0.0F};
        const engine::Vector3 n{drawmesh::Normal(lineStart, lineEnd, lineWidth)};
        const auto v = static_cast<std::size_t>(i) * 4;
        vertices[v] = lineStart - n;
        vertices[v + 1] = lineStart + n;
        vertices[v + 2] = lineEnd - n;
        vertices[v + 3] = lineEnd + n;
        // A value exactly on the edge counts as clipped: entry 1.0 at amplitude 10 gives y = 10.
        const engine::Color& color{std::fabs(y) < amplitude ? inside : clipped};
        for (std::size_t k = 0; k < 4; ++k) {
            colors[v + k] = color;
        }
        p = p + 1 >= WINDOW_SIZE ? 0 : p + 1;
    }
    drawmesh::WriteStrip(std::span<int>{triangles}, 0, 0, kVertexCount);
    // The strip leaves the last six indices unused.
    for (std::size_t k = kIndexCount - 6; k < static_cast<std::size_t>(kIndexCount); ++k) {
        // Three equal indices form a triangle without area, so these draw nothing.
        triangles[k] = 0;
    }
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
}
