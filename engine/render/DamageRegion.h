#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "engine/render/Rect.h"

namespace engine {

// The part of a target that has to be painted again: nothing, a few
// rectangles, or all of it. Rectangles are whole device pixels of the draw
// list (origin top-left, y down), clamped to the target and never
// overlapping one another, so a renderer paints each pixel once.
//
// Adding a rectangle snaps it outwards to whole pixels and merges it with
// every rectangle it overlaps or continues exactly (same rows or same
// columns). Beyond MaxRects the two whose common bounding box wastes the
// fewest pixels are merged, and once the rectangles hold most of the target
// the region becomes the whole target, which one pass paints more cheaply.
// Fixed storage: no heap allocation. Value type; main thread of its owner.
class DamageRegion {
public:
    static constexpr std::size_t MaxRects{12};
    // Damage above this share of the target's pixels repaints all of it.
    static constexpr float FullShare{0.6F};

    // Nothing damaged on a target of this size.
    void Reset(int widthPixels, int heightPixels);
    // All of the target damaged.
    void AddAll();
    void Add(const Rect& deviceRect);

    bool IsEmpty() const { return !full_ && count_ == 0; }
    bool IsFull() const { return full_; }
    // The damaged rectangles; when full, the one rectangle of the whole target.
    std::span<const Rect> rects() const;
    // Damaged pixels (the whole target when full).
    float area() const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void Insert(Rect rect);
    void RemoveAt(std::size_t index);
    void MergeCheapestPair();

    int width_{0};
    int height_{0};
    bool full_{false};
    std::size_t count_{0};
    std::array<Rect, MaxRects + 1> rects_{};
    Rect whole_{};
};

}  // namespace engine
