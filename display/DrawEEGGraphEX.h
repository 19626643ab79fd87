#pragma once

#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/MeshGraphic.h"
#include "engine/render/Color.h"
#include "engine/render/Vector3.h"

// One channel of raw EEG as a thick polyline built into a triangle mesh, rebuilt every frame. Every 30 frames it
// copies the chosen channel's 250 samples of the shared raw block (useEEG::rawData) into a ring of 1000 and sweeps
// through the ring between blocks, so that the trace scrolls smoothly; a sample whose scaled value leaves the
// band of +-amplitude is drawn at the edge in the second colour. The mesh is in the graph's own units: x from 0 to
// 999 intervals, y centred on 0.5. Its vertex, colour and index arrays are kept, so a rebuild does not allocate.
// Owned by its scene object (which carries the mesh graphic); main thread only.
class DrawEEGGraphEX final : public engine::Behaviour {
public:
    static constexpr int WINDOW_SIZE{1000};
    static constexpr int BUFFER_SIZE{250};
    static constexpr int FRAME_RATE{30};
    static constexpr int kVertexCount{WINDOW_SIZE * 4};
    static constexpr int kIndexCount{WINDOW_SIZE * 12};
    static constexpr const char* kMeshName{"MyMesh"};

    DrawEEGGraphEX();

    // Scene data.
    int channel{0};
    bool simulateSignal{false};
    // [0] inside the band, [1] clipped; at least two entries.
    std::vector<engine::Color> baseColors{engine::Color::white, engine::Color::red};
    float lineWidth{5.0F};
    float interval{10.0F};
    float amplitude{10.0F};
    bool showGraph{true};

    void ShowGraph(bool state);
    void UpdateDisplay() { UpdateGraph(); }
    void ClearGraph();
    void ResetWindowStart() { windowStart = 0; }
    // Pushes one sample at windowStart (0 for NaN) and moves on, wrapping at the ring's end.
    void UpdateEEGSignal(float value);
    void UpdateGraph();

    // Read back by tests and the driver.
    const std::array<float, WINDOW_SIZE>& window() const { return eegWindow; }
    int windowStartIndex() const { return windowStart; }
    int frameCounter() const { return frameCount; }
    engine::MeshGraphic* meshGraphic() const { return mesh_.get(); }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Task UpdateWave();
    void RefillBlock();
    float Scaled(float entry) const;
    int SweepStart() const;

    engine::WeakRef<engine::MeshGraphic> mesh_;
    engine::TaskSlot wave_;
    std::array<float, WINDOW_SIZE> eegWindow{};
    int windowStart{0};
    int frameCount{0};
    bool doUpdate{false};
    engine::Vector3 lineStart{};
    engine::Vector3 lineEnd{};
};
