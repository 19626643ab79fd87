#pragma once

#include <array>
#include <random>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/MeshGraphic.h"
#include "engine/render/Color.h"
#include "engine/render/Vector3.h"

// What the band graph and the mental-state graph share: every 30 frames one sample of a shared buffer of useEEG
// into a ring of 100 and a smoothed copy, and every frame a mesh of two thick Catmull-Rom curves (the samples,
// then the smoothed copy) that scrolls left by one interval between samples. The mesh is in the graph's own
// units: x from one interval to 100 intervals, y from 0 to amplitude. Its arrays are kept, so a rebuild does not
// allocate. Owned by its scene object (which carries the mesh graphic); main thread only.
class DrawEEGGraphEX_Curve : public engine::Behaviour {
public:
    static constexpr int WINDOW_SIZE{100};
    static constexpr int BUFFER_SIZE{1};
    static constexpr int FRAME_RATE{30};
    static constexpr int kSegments{WINDOW_SIZE - 1};
    static constexpr const char* kMeshName{"MyMesh"};

    // Scene data.
    // The value drawn at the top; 0 or less: the samples are not divided.
    float maxValue{0.0F};
    bool simulateSignal{false};
    // [0] the sample curve, [1] the smoothed curve.
    std::vector<engine::Color> baseColors{engine::Color::white, engine::Color::red};
    float lineWidth{1.0F};
    float redLineWidth{1.5F};
    float interval{10.0F};
    float amplitude{10.0F};
    int steps{4};
    bool showGraph{true};

    void ShowGraph(bool state);
    void UpdateDisplay() { UpdateGraph(); }
    void ClearGraph();
    void ResetWindowStart() { windowStart = updateCount = 0; }
    // Pushes one sample at windowStart (0 for NaN) and moves on, wrapping at the ring's end.
    void UpdateEEGSignal(float value);
    void UpdateGraph();

    // Ring index i (one ring length either side wraps) times amplitude, divided by maxValue when it is positive.
    float GetGraphValue(int i) const;
    float GetRollingAvg(int i) const;
    float GetClampedValue(float v) const;
    static float CatmullRomSpline(float t, float v0, float v1, float v2, float v3);

    // Read back by tests and the driver.
    const std::array<float, WINDOW_SIZE>& window() const { return eegWindow; }
    const std::array<float, WINDOW_SIZE>& rollingAverage() const { return rollAvg; }
    int windowStartIndex() const { return windowStart; }
    int frameCounter() const { return frameCount; }
    engine::MeshGraphic* meshGraphic() const { return mesh_.get(); }

protected:
    DrawEEGGraphEX_Curve();

    void Awake() override;
    void OnEnable() override;

    // The next sample from the shared buffer.
    virtual float ReadSample() const = 0;
    // The smoothed value at ring index u, from the samples before it.
    virtual float Smoothed(int u) const = 0;
    // Right after a sample is written, before the counters move on.
    virtual void AfterSample() {}
    void StartWave();
    bool waveRunning() const { return doUpdate && wave_.IsRunning(); }

    std::array<float, WINDOW_SIZE> eegWindow{};
    std::array<float, WINDOW_SIZE> rollAvg{};
    int windowStart{0};
    int updateCount{0};
    int frameCount{0};
    bool doUpdate{false};

private:
    engine::Task UpdateWave();
    void TakeSample();
    // Appends one curve's quads from `vertex` on; answers the vertex after the last one written.
    std::size_t AppendCurve(std::size_t vertex, bool smoothed, float thickness);
    static int Wrap(int i);

    engine::WeakRef<engine::MeshGraphic> mesh_;
    engine::TaskSlot wave_;
    std::mt19937 random_{20240611U};
    engine::Vector3 p0{};
    engine::Vector3 p1{};
    engine::Vector3 p2{};
    engine::Vector3 p3{};
};
