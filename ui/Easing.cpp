/*
 * Turns an ease type and a progress into a share of the way, without any stored state. Evaluate
 * clamps the progress, sends the hand-written shapes to their own functions and settles the two
 * ends itself; what is left goes to Standard, which picks the matching tweeny function.
 */
#include "ui/Easing.h"

#include <cstdint>
// tweeny's headers use the fixed-width integer types without including their header.
#include <tweeny/tweeny.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A template because each tweeny easing is an object of its own type. The float bounds 0 and 1
// make the result a fraction; with integer bounds it would come out as a whole number.
template <class E>
float Run(const E& easing, float p) {
    return easing.run(p, 0.0F, 1.0F);
}

// Evaluate calls this after it has dealt with both ends, so the library's small misses there don't
// show. A type without a case reads as linear.
float Standard(EaseType ease, float p) {
    using E = tweeny::easing;
    switch (ease) {
        case EaseType::Linear:
            return Run(E::linear, p);
        case EaseType::EaseInQuad:
            return Run(E::quadraticIn, p);
        case EaseType::EaseOutQuad:
            return Run(E::quadraticOut, p);
        case EaseType::EaseInOutQuad:
            return Run(E::quadraticInOut, p);
        case EaseType::EaseInCubic:
            return Run(E::cubicIn, p);
        case EaseType::EaseOutCubic:
            return Run(E::cubicOut, p);
        case EaseType::EaseInOutCubic:
            return Run(E::cubicInOut, p);
        case EaseType::EaseInQuart:
            return Run(E::quarticIn, p);
        case EaseType::EaseOutQuart:
            return Run(E::quarticOut, p);
        case EaseType::EaseInOutQuart:
            return Run(E::quarticInOut, p);
        case EaseType::EaseInQuint:
            return Run(E::quinticIn, p);
        case EaseType::EaseOutQuint:
            return Run(E::quinticOut, p);
        case EaseType::EaseInOutQuint:
            return Run(E::quinticInOut, p);
        case EaseType::EaseInSine:
            return Run(E::sinusoidalIn, p);
        case EaseType::EaseOutSine:
            return Run(E::sinusoidalOut, p);
        case EaseType::EaseInOutSine:
            return Run(E::sinusoidalInOut, p);
        case EaseType::EaseInExpo:
            return Run(E::exponentialIn, p);
        case EaseType::EaseOutExpo:
            return Run(E::exponentialOut, p);
        case EaseType::EaseInOutExpo:
            return Run(E::exponentialInOut, p);
        case EaseType::EaseInCirc:
            return Run(E::circularIn, p);
        case EaseType::EaseOutCirc:
            return Run(E::circularOut, p);
        case EaseType::EaseInOutCirc:
            return Run(E::circularInOut, p);
        case EaseType::EaseInBounce:
            return Run(E::bounceIn, p);
        case EaseType::EaseOutBounce:
            return Run(E::bounceOut, p);
        case EaseType::EaseInOutBounce:
            return Run(E::bounceInOut, p);
        case EaseType::EaseInBack:
            return Run(E::backIn, p);
        case EaseType::EaseOutBack:
            return Run(E::backOut, p);
        case EaseType::EaseInOutBack:
            return Run(E::backInOut, p);
        case EaseType::EaseInElastic:
            return Run(E::elasticIn, p);
        case EaseType::EaseOutElastic:
            return Run(E::elasticOut, p);
        case EaseType::EaseInOutElastic:
            return Run(E::elasticInOut, p);
        default:
            return p;
    }
}

constexpr float kPi{std::numbers::pi_v<float>};

}  // namespace

// One and a half cosine periods, damped by the fourth power of what is left. At p = 1/3 the cosine
// is -1 and the damping about 0.198, so the result is about 1.198; at p = 1 the damping is 0 and
// the result exactly 1.
float Easing::Spring(float p) {
    const float rest{1.0F - p};
    return 1.0F - rest * rest * rest * rest * std::cos(3.0F * kPi * p);
}

// Four full sine periods under a straight fade: p = 1/16 gives 0.9375, p = 3/16 gives -0.8125.
float Easing::Shake(float p) { return (1.0F - p) * std::sin(8.0F * kPi * p); }

float Easing::Punch(float p) {
    const float rest{1.0F - p};
    // The first crest comes at about p = 0.1 and reaches 1; later ones shrink with (1 - p)².
    return 1.25F * rest * rest * std::sin(4.0F * kPi * p);
}

float Easing::Evaluate(EaseType ease, float p) {
    // Below 0 the damping factors would exceed 1 and enlarge the swings.
    p = std::clamp(p, 0.0F, 1.0F);
    switch (ease) {
        case EaseType::EaseSpring:
            return Spring(p);
        case EaseType::EaseShake:
            return Shake(p);
        case EaseType::Punch:
            return Punch(p);
        case EaseType::AnimationCurve:
            return p;
        default:
            break;
    }
    // These end values must come after the switch above: shake and punch return to 0 at p = 1 and
    // would otherwise jump to 1.
    if (p <= 0.0F) {
        return 0.0F;
    }
    if (p >= 1.0F) {
        return 1.0F;
    }
    return Standard(ease, p);
}
