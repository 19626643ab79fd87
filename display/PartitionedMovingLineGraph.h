#pragma once

#include <span>
#include <vector>

#include "display/MovingLineGraph.h"
#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"

// Several moving line graphs side by side as one long scrolling line. Part 0 is the right-most and holds the
// newest values; each following part lies left of the previous one and holds older values. A full part hands
// its oldest value to the next part while keeping it as its own first point, so neighbouring parts share one
// value and the line is continuous. The parts sit in a horizontal layout that overlaps them by a thousandth of
// the width. Owned by its scene object; main thread only.
class PartitionedMovingLineGraph final : public engine::Behaviour {
public:
    // The number of values InsertToQueue takes: one second of EEG.
    static constexpr std::size_t InsertLength{250};

    // Scene data: the parts, newest first.
    std::vector<engine::WeakRef<MovingLineGraph>> movingLineGraphs;

    void ResetGraph();
    void AddToQueue(float percentage);
    // One second of values, oldest first, across the first three parts: part 2 gets values 0..49, part 1 value
    // 49 and 50..149, part 0 value 149 and 150..249 (the repeated values join the parts). Needs three parts and
    // 250 values; anything else is logged and ignored.
    void InsertToQueue(std::span<const float> arr);
    // InsertToQueue of the samples' fractions over `range`, mapped as the parts take them.
    void InsertToQueue(std::span<const float> samples, const SampleRange& range);
    // Redraws, point by point, every part that has a new value.
    void UpdateGraph();

protected:
    void Awake() override;

private:
    bool CanInsert(std::size_t length) const;
};
