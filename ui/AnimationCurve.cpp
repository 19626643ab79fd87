/*
 * Sorts the keys by time once, at construction, so that Evaluate can binary-search for the two
 * keys around a time and blend them. Both factories only choose the tangents and go through that
 * same constructor.
 */
#include "ui/AnimationCurve.h"

#include <algorithm>
#include <utility>

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_{std::move(keys)} {
    // Keys that share a time keep the order they were given in, so the last of them starts the
    // segment after that time.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Two equal times get slope 0 instead of a division by zero.
    const float slope{t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0F};
    return AnimationCurve{{Keyframe{t0, v0, 0.0F, slope}, Keyframe{t1, v1, slope, 0.0F}}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve{{Keyframe{t0, v0, 0.0F, 0.0F}, Keyframe{t1, v1, 0.0F, 0.0F}}};
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) {
        return 0.0F;
    }
    if (time <= keys_.front().time) {
        return keys_.front().value;
    }
    if (time >= keys_.back().time) {
        return keys_.back().value;
    }
    const auto next =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b{*next};
    const Keyframe& a{*(next - 1)};
    const float span{b.time - a.time};
    if (span <= 0.0F) {
        return b.value;
    }
    const float s{(time - a.time) / span};
    const float s2{s * s};
    const float s3{s2 * s};
    // The slopes are per unit of time while s runs 0..1 within the segment, hence the factor span
    // on both. EaseInOut on 0..1 at 0.25: h01 = -0.03125 + 0.1875, so the value is 0.15625.
    const float h00{2.0F * s3 - 3.0F * s2 + 1.0F};
    const float h10{s3 - 2.0F * s2 + s};
    const float h01{-2.0F * s3 + 3.0F * s2};
    const float h11{s3 - s2};
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}
