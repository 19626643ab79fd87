#pragma once

#include "engine/render/Color.h"
#include "engine/render/Vector2.h"
#include "engine/render/Vector3.h"

namespace engine {

// A short property animation of one object: each track that is on moves a
// property from `from` to `to` over `duration` seconds, eased. Alpha is the
// object's opacity group (added when missing), scale its local scale,
// position its anchored position, rotation its angle about the screen's
// normal, color its graphic's colour.
struct AnimationClip {
    enum class Ease { Linear, EaseInOut };

    template <class T>
    struct Track {
        bool enabled{false};
        T from{};
        T to{};
    };

    float duration{0.25F};
    bool loop{false};
    Ease ease{Ease::EaseInOut};
    Track<float> alpha{};
    Track<Vector3> scale{};
    Track<Vector2> anchoredPosition{};
    Track<float> rotation{};
    Track<Color> color{};

    static AnimationClip Alpha(float from, float to, float seconds) {
        AnimationClip clip{};
        clip.duration = seconds;
        clip.alpha = Track<float>{true, from, to};
        return clip;
    }
    static AnimationClip Scale(Vector3 from, Vector3 to, float seconds) {
        AnimationClip clip{};
        clip.duration = seconds;
        clip.scale = Track<Vector3>{true, from, to};
        return clip;
    }
    static AnimationClip Move(Vector2 from, Vector2 to, float seconds) {
        AnimationClip clip{};
        clip.duration = seconds;
        clip.anchoredPosition = Track<Vector2>{true, from, to};
        return clip;
    }
    static AnimationClip Rotate(float fromDegrees, float toDegrees, float seconds) {
        AnimationClip clip{};
        clip.duration = seconds;
        clip.rotation = Track<float>{true, fromDegrees, toDegrees};
        return clip;
    }
};

}  // namespace engine
