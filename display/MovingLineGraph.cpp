/*
 * Holds a graph's values and draws them right-aligned on a line renderer, with x spread evenly
 * from 0 to 1. Values enter singly through AddToQueue or as a block through AssignArr, and
 * UpdateGraph copies them to the line. AddToQueue alone changes nothing on screen. These entry
 * points call EnsureReset first, so they also work before Awake has run.
 */
#include "display/MovingLineGraph.h"

#include <algorithm>
#include <cmath>

void MovingLineGraph::Awake() { EnsureReset(); }

// Finds the components that the scene left empty and lays out the line, once. ResetGraph sets
// reset_, so an explicit reset beforehand also counts, and the lookup is then skipped.
void MovingLineGraph::EnsureReset() {
    if (reset_) {
        return;
    }
    if (!lr) {
        lr = GetComponent<engine::LineRenderer>();
    }
    if (!rt) {
        rt = GetComponent<engine::RectTransform>();
    }
    ResetGraph();
}

// With 100 points index 0 lies at 0 and index 99 at 1; a graph of one point puts it at 0 instead
// of dividing by zero.
float MovingLineGraph::PointX(int index) const {
    return maxNumberOfElements > 1 ? static_cast<float>(index) / static_cast<float>(maxNumberOfElements - 1) : 0.0F;
}

engine::Vector2 MovingLineGraph::PercentageToGraphVector(float x, float y) const {
    const float across{maxNumberOfElements > 1 ? x / static_cast<float>(maxNumberOfElements - 1) : 0.0F};
    return engine::Vector2{across, y};
}

// Forgets the values and lays the whole line flat at the starting height, so points without a
// value yet still have a place.
void MovingLineGraph::ResetGraph() {
    reset_ = true;
    const int count{std::max(maxNumberOfElements, 0)};
    values_.clear();
    // One more than the points: an add appends before it trims.
    values_.reserve(static_cast<std::size_t>(count) + 1);
    positions_.resize(static_cast<std::size_t>(count));
    for (int i{0}; i < count; ++i) {
        positions_[static_cast<std::size_t>(i)] = engine::Vector3{PointX(i), startingYPercentageValue, 0.0F};
    }
    if (engine::LineRenderer * line{lr.get()}) {
        line->SetPositionCount(count);
        line->SetPositions(positions_);
    }
    thereIsValueToBeUpdatedToGraph_ = false;
    updatingGraph_ = false;
}

float MovingLineGraph::AddToQueue(float percentage, bool hasExcessOverlap, bool blankValue) {
    (void)blankValue;
    EnsureReset();
    // A call made while UpdateGraph is placing points is refused with -1, as it would change
    // values_ under that loop.
    if (updatingGraph_) {
        return -1.0F;
    }
    values_.push_back(percentage);
    thereIsValueToBeUpdatedToGraph_ = true;
    const auto limit{static_cast<std::size_t>(std::max(maxNumberOfElements, 0))};
    float removed{-1.0F};
    if (values_.size() > limit) {
        const std::size_t excess{values_.size() - limit};
        // The newest of the values about to be dropped. With a limit of 3 and 1, 2, 3, 4 stored, 1
        // is removed and returned.
        removed = values_[excess - 1];
        values_.erase(values_.begin(), values_.begin() + static_cast<std::ptrdiff_t>(excess));
    }
    if (!hasExcessOverlap) {
        return removed;
    }
    // With hasExcessOverlap the caller gets the oldest value still kept, 2 in that example, or -1
    // until the graph is full.
    return !values_.empty() && values_.size() >= limit ? values_.front() : -1.0F;
}

void MovingLineGraph::AddToQueueThenUpdate(float percentage) {
    AddToQueue(percentage, false, false);
    UpdateGraph(0);
}

void MovingLineGraph::UpdateGraph(int method) {
    EnsureReset();
    if (updatingGraph_) {
        return;
    }
    updatingGraph_ = true;
    engine::LineRenderer* line{lr.get()};
    const int n{static_cast<int>(values_.size())};
    // The values fill the right end: 30 of them on 100 points start at point 70, and points 0 to
    // 69 are not touched.
    const int first{maxNumberOfElements - n};
    // Method 1 places the points without calling OnPointPlaced, method 0 calls it after each
    // point, and another number draws nothing.
    if (line != nullptr && method == 1) {
        // All changed points at once, written in place: the other points keep their places, as they would if
        // every point were read, changed and written back.
        for (int i{0}; i < n; ++i) {
            const int p{first + i};
            line->SetPosition(p, engine::Vector3{PointX(p), values_[static_cast<std::size_t>(i)], 0.0F});
        }
    } else if (line != nullptr && method == 0) {
        for (int i{0}; i < n; ++i) {
            const int p{first + i};
            line->SetPosition(p, engine::Vector3{PointX(p), values_[static_cast<std::size_t>(i)], 0.0F});
            OnPointPlaced(p);
        }
    }
    thereIsValueToBeUpdatedToGraph_ = false;
    updatingGraph_ = false;
}

// Scales a sample to 0..1 and clamps what lies outside: from -100 to 100, a sample of 50 gives
// 0.75 and 300 gives 1. The ceiling must lie above the floor. NaN is handled first because
// clamping would let it through.
float SampleRange::Map(float sample) const {
    if (std::isnan(sample)) {
        return nanValue;
    }
    return (std::clamp(sample, floor, ceiling) - floor) / (ceiling - floor);
}

template <class Map>
void MovingLineGraph::AssignMapped(std::span<const float> arr, const Map& map) {
    EnsureReset();
    // Without this flag the samples are not stored, and the call only redraws the values already
    // held.
    if (useListInsteadQueue) {
        const std::size_t n{arr.size()};
        const std::size_t s{values_.size()};
        const auto m{static_cast<std::size_t>(std::max(maxNumberOfElements, 0))};
        // A block at least as long as the graph replaces everything, and only its last m samples
        // are used.
        if (n >= m) {
            arr = arr.last(m);
            values_.clear();
        } else if (m < n + s) {
            values_.resize(m - n);
        }
        for (const float v : arr) {
            values_.push_back(map(v));
        }
    }
    UpdateGraph(1);
}

void MovingLineGraph::AssignArr(std::span<const float> arr) {
    AssignMapped(arr, [](float v) { return v; });
}

// The lambda may hold the range by reference because AssignMapped finishes with it before
// returning.
void MovingLineGraph::AssignArr(std::span<const float> samples, const SampleRange& range) {
    AssignMapped(samples, [&range](float v) { return range.Map(v); });
}
