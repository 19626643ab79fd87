#pragma once

#include <functional>

#include "engine/core/TaskHandle.h"
#include "engine/render/Vector2.h"
#include "engine/render/Vector3.h"
#include "ui/AnimationCurve.h"
#include "ui/EaseType.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

// How one tween runs: its length, easing (a curve when `ease` is EaseType::AnimationCurve), start delay, clock
// and what to call when it completes.
struct TweenOptions {
    float duration{0.4F};
    EaseType ease{EaseType::Linear};
    AnimationCurve curve{};
    float delay{0.0F};
    bool ignoreTimeScale{false};
    std::function<void()> onComplete{};
};

// The app's tweening: moves, scales, fades and resizes a target from its value when the delay is over to the
// given one. A tween advances once per frame from the frame after it was started and completes (value exactly on
// the eased end, then onComplete) in the first frame at which delay + duration have passed, so even a tween of
// length 0 completes one frame later, never inside the call that started it. Tweens run on the UI task host: they
// go on while their starter is inactive and end quietly, without completing, when their target is destroyed.
// The handle stops a tween where it is. Main thread only.
class Tweener {
public:
    static engine::TaskHandle Move(engine::RectTransform& target, engine::Vector2 to, TweenOptions options);
    static engine::TaskHandle Scale(engine::RectTransform& target, engine::Vector3 to, TweenOptions options);
    static engine::TaskHandle Alpha(engine::CanvasGroup& target, float to, TweenOptions options);
    static engine::TaskHandle Size(engine::RectTransform& target, engine::Vector2 to, TweenOptions options);

    // The eased share of the way at progress p.
    static float Ease(const TweenOptions& options, float p);
};
