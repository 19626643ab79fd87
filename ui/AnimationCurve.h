#pragma once

#include <vector>

// A curve from a progress (usually 0..1) to a value, as scene data gives easing: keys with a time, a value and
// the slopes on either side, joined by cubic Hermite segments. Before the first key and after the last the curve
// holds the end values. A curve without keys is 0 everywhere. Value type.
class AnimationCurve {
public:
    struct Keyframe {
        float time{0.0F};
        float value{0.0F};
        float inTangent{0.0F};
        float outTangent{0.0F};
    };

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // From (t0, v0) to (t1, v1) with zero slope at both ends; on 0..1 it is 3t² - 2t³.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

private:
    std::vector<Keyframe> keys_;
};
