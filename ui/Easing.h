#pragma once

#include "ui/EaseType.h"

// The easing functions: the share of the way from start to end at progress p (0..1). The standard functions come
// from the tweening library; their values at p = 0 and p = 1 are exactly 0 and 1 (the exponential ones otherwise
// miss the ends by a thousandth). Spring, shake and punch are written here. EaseType::AnimationCurve has no
// function of its own (the tween evaluates its curve) and reads as linear.
class Easing {
public:
    static float Evaluate(EaseType ease, float p);

    // Overshoots to about 1.2 and settles on 1 with a shrinking swing.
    static float Spring(float p);
    // Quick swings to either side that shrink to nothing: 0 at both ends.
    static float Shake(float p);
    // One strong push towards the end value, then a damped swing back: 0 at both ends.
    static float Punch(float p);
};
