#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/WeakRef.h"
#include "engine/render/Vector3.h"

namespace engine {
class GameObject;
}  // namespace engine

#include "ui/TweenController.h"

// Plays a sequence of tweens with delays between them, such as an intro: first the set-up tweens put their
// targets in their start pose, then, 0.2 s later, each entry of tweensToPlay starts its controller's show tween
// after its own delay (in real time). A tween may still run while the next starts. Main thread only.
class TweenDirector final : public engine::Behaviour {
public:
    struct TweenToPlay {
        engine::WeakRef<TweenController> tweenController;
        engine::WeakRef<engine::GameObject> target;
        float delayBeforePlayingAfterPreviousPlayed{0.0F};
        // Move tweens by an offset from the target's position instead of to fixed points.
        bool RelativeMovement{false};
        engine::Vector3 RelativeFrom{0.0F, 0.0F, 0.0F};
        engine::Vector3 RelativeTo{0.0F, 0.0F, 0.0F};
    };

    static constexpr double kSetUpPauseSeconds{0.2};

    // Scene data.
    bool Autoplay{true};
    std::vector<TweenToPlay> setupTweens;
    std::vector<TweenToPlay> tweensToPlay;
    engine::SceneEvent<> OnEndTweenSequence;

    void PlayTween();
    void SetUpTweens();
    // Turns the offsets of relative Move entries into points from the targets' current positions.
    void AssignRelativeValues();

protected:
    void OnEnable() override;

private:
    engine::Task Sequence();

    engine::TaskSlot sequence_;
    bool relativeAssigned_{false};
};
