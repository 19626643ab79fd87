#pragma once

#include <span>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/LineRenderer.h"
#include "engine/gui/RectTransform.h"
#include "engine/render/Vector2.h"
#include "engine/render/Vector3.h"

// How samples become fractions of a graph's height: clamped to floor..ceiling and mapped linearly to 0..1; a NaN
// goes to `nanValue` (a line to a NaN would have no end).
struct SampleRange {
    float floor{0.0F};
    float ceiling{1.0F};
    float nanValue{0.5F};

    float Map(float sample) const;
};

// A curve of a fixed number of points drawn by a line renderer: the values are fractions of the graph's height
// (0 bottom, 1 top), oldest first, and the newest sits at the right end. Values are appended one at a time (the
// curve scrolls left) or a whole array is assigned at once (list mode only). The values and the points are kept
// in buffers sized once per reset, so a graph that scrolls every frame does not allocate. Owned by its scene
// object; main thread only.
class MovingLineGraph : public engine::Behaviour {
public:
    // Scene data.
    int maxNumberOfElements{100};
    float startingYPercentageValue{0.0F};
    // Keep the values in a list, which AssignArr can merge into, instead of a queue.
    bool useListInsteadQueue{false};
    // The line renderer and the graph's area; found on the graph's own object when the scene data leaves them
    // empty. The line renderer stretches its unit square over its own rectangle, so the points need no scaling.
    engine::WeakRef<engine::LineRenderer> lr;
    engine::WeakRef<engine::RectTransform> rt;

    // A value was added since the last redraw.
    bool ThereIsValueToBeUpdatedToGraph() const { return thereIsValueToBeUpdatedToGraph_; }
    // A redraw is in progress; adds are refused meanwhile.
    bool UpdatingGraph() const { return updatingGraph_; }

    // Every point back to startingYPercentageValue, no values, both flags cleared.
    void ResetGraph();
    // Appends a value and trims the oldest beyond maxNumberOfElements. Without overlap: returns the last value
    // removed, or -1. With overlap (a part of a chain): the removed values are discarded and, once the graph is
    // full, its oldest value is returned (and kept, so that neighbouring parts share it); -1 before. A value
    // added during a redraw is dropped (-1). `blankValue` is not used.
    float AddToQueue(float percentage, bool hasExcessOverlap, bool blankValue);
    void AddToQueueThenUpdate(float percentage);
    // Redraws the values right-aligned: method 0 point by point, method 1 all points at once; other methods
    // change no point. Points left of the first value keep their places.
    void UpdateGraph(int method);
    // List mode: with as many values as points the list becomes `arr`; when the list would overflow, its first
    // values are kept and the rest of it is replaced by `arr` (so the newest values of the curve are replaced);
    // otherwise `arr` is appended. More values than points: the newest ones. Queue mode only redraws. Then
    // UpdateGraph(1).
    void AssignArr(std::span<const float> arr);
    // AssignArr of the samples' fractions over `range`, written straight into the graph's values.
    void AssignArr(std::span<const float> samples, const SampleRange& range);
    engine::Vector2 PercentageToGraphVector(float x, float y) const;

    // The values, oldest first.
    std::span<const float> values() const { return values_; }

protected:
    void Awake() override;
    // Called for every point a point-by-point redraw writes, while UpdatingGraph is set: anything added from
    // here is refused.
    virtual void OnPointPlaced(int pointIndex) { (void)pointIndex; }

private:
    float PointX(int index) const;
    // A graph on an object that starts hidden wakes only when first shown, but takes values (and hands them on
    // along a chain) from the start: it is reset on its first use instead, so that it holds them at once, without
    // growing its buffers, and keeps them when it is shown.
    void EnsureReset();
    template <class Map>
    void AssignMapped(std::span<const float> arr, const Map& map);

    std::vector<float> values_;
    std::vector<engine::Vector3> positions_;
    bool reset_{false};
    bool thereIsValueToBeUpdatedToGraph_{false};
    bool updatingGraph_{false};
};
