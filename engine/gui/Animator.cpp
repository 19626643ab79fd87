/*
 * Moves the properties of one object between two poses over time. Play picks a state by name and
 * rewinds its clock; Update then applies the pose for the time so far, and only after that adds
 * the scaled frame time. Update and Finish both write through Apply, which leaves the properties
 * of tracks that are off alone. The clip is looked up by name at each use, so one replaced while
 * it plays takes effect at the next update.
 */
#include "engine/gui/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/Graphic.h"
#include "engine/gui/RectTransform.h"
#include "runtime/Format.h"

namespace engine {

namespace {

// EaseInOut is slow at both ends and keeps 0, 0.5 and 1 where they are: t = 0.25 gives 0.0625 *
// 2.5 = 0.15625.
float Eased(AnimationClip::Ease ease, float t) {
    return ease == AnimationClip::Ease::EaseInOut ? t * t * (3.0F - 2.0F * t) : t;
}

}  // namespace

void Animator::AddState(std::string name, AnimationClip clip) {
    for (auto& [existing, stored] : states_) {
        if (existing == name) {
            // Replacing in place keeps names unique and leaves the clock and the playing flag
            // alone.
            stored = clip;
            return;
        }
    }
    states_.emplace_back(std::move(name), clip);
}

bool Animator::HasState(std::string_view name) const { return Find(name) != nullptr; }

// The result points into states_, so it must not be kept across AddState, which may move the
// elements.
const AnimationClip* Animator::Find(std::string_view name) const {
    for (const auto& [existing, clip] : states_) {
        if (existing == name) {
            return &clip;
        }
    }
    return nullptr;
}

void Animator::Play(std::string_view stateName) {
    if (Find(stateName) == nullptr) {
        Log::Warning(
            runtime::Format("Animator on {0} has no state named {1}", gameObject().Path(), std::string{stateName}));
        return;
    }
    current_ = std::string{stateName};
    elapsed_ = 0.0F;
    playing_ = true;
}

void Animator::Finish() {
    if (const AnimationClip * clip{Find(current_)}; clip != nullptr && playing_) {
        Apply(*clip, 1.0F);
        playing_ = false;
    }
}

float Animator::normalizedTime() const {
    const AnimationClip* clip{Find(current_)};
    if (clip == nullptr) {
        return 0.0F;
    }
    // A clip without length has no fraction to compute: it reads 0 until its end pose was applied,
    // then 1.
    if (clip->duration <= 0.0F) {
        return playing_ ? 0.0F : 1.0F;
    }
    return std::clamp(elapsed_ / clip->duration, 0.0F, 1.0F);
}

void Animator::Update() {
    if (!playing_) {
        return;
    }
    const AnimationClip* clip{Find(current_)};
    if (clip == nullptr) {
        playing_ = false;
        return;
    }
    // The first frame of a state shows its start pose; later ones advance.
    const float t{clip->duration <= 0.0F ? 1.0F : elapsed_ / clip->duration};
    if (t >= 1.0F && !clip->loop) {
        Apply(*clip, 1.0F);
        playing_ = false;
        return;
    }
    // A looping clip keeps only the fraction: 1.2 s into a 0.5 s clip, t is 2.4 and the pose is
    // that of 0.4.
    Apply(*clip, clip->loop ? std::fmod(t, 1.0F) : t);
    elapsed_ += Time::deltaTime() * speed;
}

void Animator::Apply(const AnimationClip& clip, float t) {
    const float k{Eased(clip.ease, std::clamp(t, 0.0F, 1.0F))};
    GameObject& object{gameObject()};
    RectTransform& rect{rectTransform()};
    if (clip.alpha.enabled) {
        auto* group{object.GetComponent<CanvasGroup>()};
        if (group == nullptr) {
            group = object.AddComponent<CanvasGroup>();
        }
        if (group != nullptr) {
            group->alpha = clip.alpha.from + (clip.alpha.to - clip.alpha.from) * k;
        }
    }
    if (clip.scale.enabled) {
        rect.localScale = clip.scale.from + (clip.scale.to - clip.scale.from) * k;
    }
    if (clip.anchoredPosition.enabled) {
        rect.anchoredPosition =
            clip.anchoredPosition.from + (clip.anchoredPosition.to - clip.anchoredPosition.from) * k;
    }
    if (clip.rotation.enabled) {
        // Only z is written, so a tilt about the other axes stays.
        rect.localEulerAngles.z = clip.rotation.from + (clip.rotation.to - clip.rotation.from) * k;
    }
    if (clip.color.enabled) {
        if (auto* graphic{object.GetComponent<Graphic>()}) {
            graphic->color = Color::Lerp(clip.color.from, clip.color.to, k);
        }
    }
}

}  // namespace engine
