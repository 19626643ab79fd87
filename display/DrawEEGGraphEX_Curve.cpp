/*
 * Samples a value every 30 frames and draws its history as two scrolling curves. UpdateWave drives
 * it: TakeSample gets a value from the subclass's ReadSample and stores it with the subclass's
 * Smoothed result, then UpdateGraph has AppendCurve write first one ring and then the other into
 * the shared mesh. windowStart is the oldest sample, where drawing begins, and updateCount is
 * where the next one is written; TakeSample moves both together. frameCount sets both the sampling
 * beat and the sideways shift.
 */
#include "display/DrawEEGGraphEX_Curve.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <span>

#include "display/DrawEEGGraphMesh.h"
#include "engine/core/GameObject.h"
#include "engine/core/TaskWaits.h"

DrawEEGGraphEX_Curve::DrawEEGGraphEX_Curve() {
    // Registered at construction: the selector may send it before the graph's object was ever active.
    RegisterMessage("ShowGraph", [this](const std::any& argument) {
        if (const bool* state = std::any_cast<bool>(&argument)) {
            ShowGraph(*state);
        }
    });
}

void DrawEEGGraphEX_Curve::Awake() {
    engine::MeshGraphic* graphic{GetComponent<engine::MeshGraphic>()};
    if (graphic == nullptr) {
        graphic = gameObject().AddComponent<engine::MeshGraphic>();
    }
    graphic->mesh().name = kMeshName;
    mesh_ = graphic;
    eegWindow.fill(0.0F);
    rollAvg.fill(0.0F);
    windowStart = frameCount = updateCount = 0;
}

void DrawEEGGraphEX_Curve::OnEnable() { StartWave(); }

// The counters and rings are not reset here, so a restarted wave carries on with the old history.
void DrawEEGGraphEX_Curve::StartWave() { wave_.Start(*this, UpdateWave()); }

void DrawEEGGraphEX_Curve::ShowGraph(bool state) {
    showGraph = state;
    UpdateGraph();
}

void DrawEEGGraphEX_Curve::ClearGraph() {
    eegWindow.fill(0.0F);
    rollAvg.fill(0.0F);
}

void DrawEEGGraphEX_Curve::UpdateEEGSignal(float value) {
    eegWindow[static_cast<std::size_t>(windowStart)] = std::isnan(value) ? 0.0F : value;
    windowStart = windowStart + 1 >= WINDOW_SIZE ? 0 : windowStart + 1;
}

// Corrects by one ring length only, so i must lie from -100 to 199: -1 gives 99 and 100 gives 0.
int DrawEEGGraphEX_Curve::Wrap(int i) {
    if (i < 0) {
        return i + WINDOW_SIZE;
    }
    if (i >= WINDOW_SIZE) {
        return i - WINDOW_SIZE;
    }
    return i;
}

// With amplitude 110 and maxValue 50 a sample of 25 comes out at 55; with maxValue 0 it is 2750
// and is left to the clamp.
float DrawEEGGraphEX_Curve::GetGraphValue(int i) const {
    float v{eegWindow[static_cast<std::size_t>(Wrap(i))] * amplitude};
    if (maxValue > 0.0F) {
        v /= maxValue;
    }
    return v;
}

float DrawEEGGraphEX_Curve::GetRollingAvg(int i) const {
    float v{rollAvg[static_cast<std::size_t>(Wrap(i))] * amplitude};
    if (maxValue > 0.0F) {
        v /= maxValue;
    }
    return v;
}

float DrawEEGGraphEX_Curve::GetClampedValue(float v) const {
    if (v > amplitude) {
        return amplitude;
    }
    if (v <= 0.0F) {
        return 0.0F;
    }
    return v;
}

// Gives v1 at t = 0 and v2 at t = 1, so neighbouring segments meet at the samples; v0 and v3 only
// shape the slopes.
float DrawEEGGraphEX_Curve::CatmullRomSpline(float t, float v0, float v1, float v2, float v3) {
    return 0.5F * (2.0F * v1 + (v2 - v0) * t + (2.0F * v0 - 5.0F * v1 + 4.0F * v2 - v3) * t * t +
                   (3.0F * v1 - v0 - 3.0F * v2 + v3) * t * t * t);
}

engine::Task DrawEEGGraphEX_Curve::UpdateWave() {
    doUpdate = true;
    while (doUpdate) {
        if (frameCount % FRAME_RATE == 0) {
            frameCount = 0;
            TakeSample();
        }
        UpdateGraph();
        ++frameCount;
        co_await engine::NextFrame();
    }
}

void DrawEEGGraphEX_Curve::TakeSample() {
    float s{0.0F};
    if (simulateSignal) {
        // The distribution needs an upper bound not below its lower one, so a negative maxValue is
        // raised to 0 and yields zeros.
        std::uniform_real_distribution<float> uniform{0.0F, std::max(maxValue, 0.0F)};
        s = uniform(random_);
    } else {
        s = ReadSample();
    }
    const int u{updateCount};
    eegWindow[static_cast<std::size_t>(u)] = s;
    // Comes after the store and before the counters move, so updateCount still points at the new
    // sample here and in AfterSample.
    rollAvg[static_cast<std::size_t>(u)] = Smoothed(u);
    AfterSample();
    ++windowStart;
    ++updateCount;
    if (windowStart >= WINDOW_SIZE) {
        windowStart = updateCount = 0;
    }
}

void DrawEEGGraphEX_Curve::UpdateGraph() {
    engine::MeshGraphic* graphic{mesh_.get()};
    if (graphic == nullptr) {
        return;
    }
    engine::Mesh& mesh{graphic->mesh()};
    if (!showGraph || steps < 1) {
        mesh.Clear();
        return;
    }
    // Two curves of 99 segments, each segment cut into `steps` quads of four vertices: 3168
    // vertices at 4 steps.
    const auto vertexCount = static_cast<std::size_t>(2 * kSegments * steps * 4);
    auto& vertices{mesh.mutableVertices()};
    auto& colors{mesh.mutableColors()};
    auto& triangles{mesh.mutableTriangles()};
    // Kept arrays: sized once, overwritten in full every rebuild.
    vertices.resize(vertexCount);
    colors.resize(vertexCount);
    triangles.resize(vertexCount * 3);

    const std::size_t half{AppendCurve(0, false, lineWidth)};
    AppendCurve(half, true, redLineWidth);
    const engine::Color first{baseColors.empty() ? engine::Color::white : baseColors[0]};
    const engine::Color second{baseColors.size() < 2 ? first : baseColors[1]};
    std::fill(colors.begin(), colors.begin() + static_cast<std::ptrdiff_t>(half), first);
    std::fill(colors.begin() + static_cast<std::ptrdiff_t>(half), colors.end(), second);

    const int m{static_cast<int>(half)};
    const std::span<int> indices{triangles};
    std::size_t at{drawmesh::WriteStrip(indices, 0, 0, m)};
    // A strip of its own, so that no triangle joins the end of the first curve to the start of the
    // second.
    at = drawmesh::WriteStrip(indices, at, m, m);
    std::fill(triangles.begin() + static_cast<std::ptrdiff_t>(at), triangles.end(), 0);
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
}

std::size_t DrawEEGGraphEX_Curve::AppendCurve(std::size_t vertex, bool smoothed, float thickness) {
    auto& vertices{meshGraphic()->mesh().mutableVertices()};
    const auto value = [this, smoothed](int i) { return smoothed ? GetRollingAvg(i) : GetGraphValue(i); };
    // Shifts by a thirtieth of an interval a frame; when the next sample moves the entries one
    // place left, the shift falls back to 0, so the motion has no jump.
    const float a{interval * static_cast<float>(frameCount) / 30.0F};
    int idx{windowStart};
    for (int k = 0; k < kSegments; ++k) {
        // The entry before the oldest sample is the newest one, across the ring's seam, so the
        // oldest is used twice instead; the last segment does the same with the newest for v3.
        const float v0{k > 0 ? value(idx - 1) : value(idx)};
        const float v1{value(idx)};
        ++idx;
        const float v2{value(idx)};
        const float v3{k < kSegments - 1 ? value(idx + 1) : value(idx)};
        p0 = engine::Vector3{interval * static_cast<float>(k) - a, v0, 0.0F};
        p1 = engine::Vector3{interval * static_cast<float>(k + 1) - a, v1, 0.0F};
        p2 = engine::Vector3{interval * static_cast<float>(k + 2) - a, v2, 0.0F};
        p3 = engine::Vector3{interval * static_cast<float>(k + 3) - a, v3, 0.0F};
        engine::Vector3 prev{p1.x, GetClampedValue(v1), 0.0F};
        for (int j = 1; j <= steps; ++j) {
            const float t{static_cast<float>(j) / static_cast<float>(steps)};
            // The spline can overshoot its samples: heights 0, 10, 10, 0 give 11.25 halfway, which
            // amplitude 10 cuts to 10.
            const engine::Vector3 cur{CatmullRomSpline(t, p0.x, p1.x, p2.x, p3.x),
                                      GetClampedValue(CatmullRomSpline(t, p0.y, p1.y, p2.y, p3.y)), 0.0F};
            const engine::Vector3 n{drawmesh::Normal(prev, cur, thickness)};
            vertices[vertex] = prev - n;
            vertices[vertex + 1] = prev + n;
            vertices[vertex + 2] = cur - n;
            vertices[vertex + 3] = cur + n;
            vertex += 4;
            prev = cur;
        }
        if (idx >= WINDOW_SIZE) {
            idx = 0;
        }
    }
    return vertex;
}
