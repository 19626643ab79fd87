/*
 * Runs each tween as a coroutine on the UI task host. Move, Scale, Alpha and Size differ only in
 * the getter and setter they give to RunTween, which waits out the delay, reads the start value
 * and writes an eased blend each frame. The options travel by value into the coroutine, so the
 * caller's copy need not outlive the call.
 */
#include "ui/Tweener.h"

#include <algorithm>
#include <utility>

#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/RectTransform.h"
#include "ui/Easing.h"
#include "ui/UITaskHost.h"

namespace {

// `k` is not limited, so an ease above 1 overshoots: from 10 to 20, k = 1.2 gives 22.
float Lerp(float a, float b, float k) { return a + (b - a) * k; }
engine::Vector2 Lerp(const engine::Vector2& a, const engine::Vector2& b, float k) {
    return engine::Vector2{Lerp(a.x, b.x, k), Lerp(a.y, b.y, k)};
}
engine::Vector3 Lerp(const engine::Vector3& a, const engine::Vector3& b, float k) {
    return engine::Vector3{Lerp(a.x, b.x, k), Lerp(a.y, b.y, k), Lerp(a.z, b.z, k)};
}

// One tween of a value of type V on a target of type T, read and written through `get` and `set`.
template <class T, class V>
engine::Task RunTween(engine::WeakRef<T> target, V (*get)(T&), void (*set)(T&, const V&), V to, TweenOptions options) {
    float passed{0.0F};
    bool begun{false};
    V from{};
    while (true) {
        co_await engine::NextFrame();
        // Checked after each wait, as the target may be destroyed between frames; onComplete is
        // then not called.
        if (!target) {
            co_return;
        }
        passed += options.ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
        if (passed < options.delay) {
            continue;
        }
        // The start is read only now, so changes made to the value during the delay are taken into
        // account.
        if (!begun) {
            begun = true;
            from = get(*target);
        }
        // With a delay of 0.1 and a duration of 0.4, 0.3 s passed gives p = 0.5. A long frame is
        // cut to 1, and a duration of 0 goes straight to 1 without dividing.
        const float p{options.duration > 0.0F ? std::min((passed - options.delay) / options.duration, 1.0F) : 1.0F};
        set(*target, Lerp(from, to, Tweener::Ease(options, p)));
        if (p >= 1.0F) {
            break;
        }
    }
    // Called after the final value is written, so a follow-up tween begun here is not overwritten
    // by this one.
    if (options.onComplete) {
        options.onComplete();
    }
}

engine::Vector2 GetPosition(engine::RectTransform& r) { return r.anchoredPosition; }
void SetPosition(engine::RectTransform& r, const engine::Vector2& v) { r.anchoredPosition = v; }
engine::Vector3 GetScale(engine::RectTransform& r) { return r.localScale; }
void SetScale(engine::RectTransform& r, const engine::Vector3& v) { r.localScale = v; }
engine::Vector2 GetSize(engine::RectTransform& r) { return r.sizeDelta; }
void SetSize(engine::RectTransform& r, const engine::Vector2& v) { r.sizeDelta = v; }
float GetAlpha(engine::CanvasGroup& g) { return g.alpha; }
// Takes the float by reference only to match RunTween's setter type, `const V&`.
void SetAlpha(engine::CanvasGroup& g, const float& v) { g.alpha = v; }

}  // namespace

float Tweener::Ease(const TweenOptions& options, float p) {
    if (options.ease == EaseType::AnimationCurve) {
        // RunTween already keeps p within 0 and 1; the clamp covers other callers of this public
        // method.
        return options.curve.Evaluate(std::clamp(p, 0.0F, 1.0F));
    }
    return Easing::Evaluate(options.ease, p);
}

engine::TaskHandle Tweener::Move(engine::RectTransform& target, engine::Vector2 to, TweenOptions options) {
    // The template arguments are spelled out because T cannot be deduced from a plain pointer
    // where a WeakRef is expected.
    return UITaskHost::Run(
        RunTween<engine::RectTransform, engine::Vector2>(&target, &GetPosition, &SetPosition, to, std::move(options)));
}

engine::TaskHandle Tweener::Scale(engine::RectTransform& target, engine::Vector3 to, TweenOptions options) {
    return UITaskHost::Run(
        RunTween<engine::RectTransform, engine::Vector3>(&target, &GetScale, &SetScale, to, std::move(options)));
}

engine::TaskHandle Tweener::Alpha(engine::CanvasGroup& target, float to, TweenOptions options) {
    return UITaskHost::Run(RunTween<engine::CanvasGroup, float>(&target, &GetAlpha, &SetAlpha, to, std::move(options)));
}

engine::TaskHandle Tweener::Size(engine::RectTransform& target, engine::Vector2 to, TweenOptions options) {
    return UITaskHost::Run(
        RunTween<engine::RectTransform, engine::Vector2>(&target, &GetSize, &SetSize, to, std::move(options)));
}
