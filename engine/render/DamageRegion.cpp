/*
 * Collects damaged rectangles of a target in a fixed array, keeping them disjoint. Add snaps and
 * clamps a rectangle, Insert merges it with its neighbours, and MergeCheapestPair brings the count
 * back under the limit. Once the area is large enough, a flag for the whole target replaces the
 * list. Reset must set the size first, because with a size of zero nothing is recorded.
 */
#include "engine/render/DamageRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

float Area(const Rect& r) { return r.width * r.height; }

Rect Union(const Rect& p, const Rect& q) {
    return Rect::MinMax(std::min(p.xMin(), q.xMin()), std::min(p.yMin(), q.yMin()), std::max(p.xMax(), q.xMax()),
                        std::max(p.yMax(), q.yMax()));
}

// Overlapping, or side by side with the same rows or the same columns, so
// that their union is exactly the two of them.
bool Mergeable(const Rect& p, const Rect& q) {
    if (p.Overlaps(q)) {
        return true;
    }
    const bool sameRows{p.yMin() == q.yMin() && p.yMax() == q.yMax()};
    const bool sameColumns{p.xMin() == q.xMin() && p.xMax() == q.xMax()};
    // Exact comparison works because Add stores whole pixels. With equal rows, columns 0 to 5 and
    // 5 to 9 join into 0 to 9.
    return (sameRows && (p.xMax() == q.xMin() || q.xMax() == p.xMin())) ||
           (sameColumns && (p.yMax() == q.yMin() || q.yMax() == p.yMin()));
}

}  // namespace

void DamageRegion::Reset(int widthPixels, int heightPixels) {
    width_ = std::max(widthPixels, 0);
    height_ = std::max(heightPixels, 0);
    whole_ = Rect{0.0F, 0.0F, static_cast<float>(width_), static_cast<float>(height_)};
    full_ = false;
    count_ = 0;
}

void DamageRegion::AddAll() {
    // A target without pixels never becomes full, so it stays empty.
    full_ = width_ > 0 && height_ > 0;
    count_ = 0;
}

std::span<const Rect> DamageRegion::rects() const {
    if (full_) {
        return std::span<const Rect>{&whole_, 1};
    }
    return std::span<const Rect>{rects_.data(), count_};
}

float DamageRegion::area() const {
    if (full_) {
        return Area(whole_);
    }
    float sum{0.0F};
    for (std::size_t i{0}; i < count_; ++i) {
        sum += Area(rects_[i]);
    }
    return sum;
}

void DamageRegion::Add(const Rect& deviceRect) {
    // The negated comparisons also reject a NaN size, which "<= 0" would let through.
    if (full_ || !(deviceRect.width > 0.0F) || !(deviceRect.height > 0.0F)) {
        return;
    }
    // Whole pixels, outwards, inside the target. A non-finite edge reaches
    // the target's edge.
    const auto clampTo = [](float v, float high) { return std::isnan(v) ? 0.0F : std::clamp(v, 0.0F, high); };
    const float w{static_cast<float>(width_)};
    const float h{static_cast<float>(height_)};
    // Edges from 3.2 to 7.1 become 3 to 8, so partly covered pixels are included.
    const float left{clampTo(std::floor(deviceRect.xMin()), w)};
    const float top{clampTo(std::floor(deviceRect.yMin()), h)};
    const float right{std::isnan(deviceRect.xMax()) ? w : clampTo(std::ceil(deviceRect.xMax()), w)};
    const float bottom{std::isnan(deviceRect.yMax()) ? h : clampTo(std::ceil(deviceRect.yMax()), h)};
    if (right <= left || bottom <= top) {
        return;
    }
    Insert(Rect::MinMax(left, top, right, bottom));
    while (count_ > MaxRects) {
        MergeCheapestPair();
    }
    // On a target of 100 by 100, damage of 7000 pixels exceeds the share and selects the whole
    // target.
    if (area() >= FullShare * Area(whole_)) {
        AddAll();
    }
}

void DamageRegion::Insert(Rect rect) {
    // A union can reach rectangles the parts did not: start over after each.
    bool merged{true};
    // Ends because each merge removes one stored rectangle.
    while (merged) {
        merged = false;
        for (std::size_t i{0}; i < count_; ++i) {
            if (Mergeable(rects_[i], rect)) {
                rect = Union(rects_[i], rect);
                RemoveAt(i);
                merged = true;
                break;
            }
        }
    }
    // rects_ has one slot more than MaxRects, which holds the surplus rectangle until Add merges a
    // pair.
    rects_[count_] = rect;
    ++count_;
}

void DamageRegion::RemoveAt(std::size_t index) {
    for (std::size_t i{index}; i + 1 < count_; ++i) {
        rects_[i] = rects_[i + 1];
    }
    --count_;
}

void DamageRegion::MergeCheapestPair() {
    std::size_t bestA{0};
    std::size_t bestB{1};
    float bestWaste{std::numeric_limits<float>::max()};
    for (std::size_t a{0}; a < count_; ++a) {
        for (std::size_t b{a + 1}; b < count_; ++b) {
            // The pixels the bounding box adds: two 10 by 10 squares in the same rows, 5 apart,
            // give 250 - 200 = 50.
            const float waste{Area(Union(rects_[a], rects_[b])) - Area(rects_[a]) - Area(rects_[b])};
            if (waste < bestWaste) {
                bestWaste = waste;
                bestA = a;
                bestB = b;
            }
        }
    }
    const Rect merged{Union(rects_[bestA], rects_[bestB])};
    // bestB is the larger index, so removing it first leaves bestA valid.
    RemoveAt(bestB);
    RemoveAt(bestA);
    // Goes through Insert because the bounding box may now overlap other rectangles.
    Insert(merged);
}

}  // namespace engine
