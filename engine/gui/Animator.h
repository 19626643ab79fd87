#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gui/AnimationClip.h"
#include "engine/gui/UIBehaviour.h"

namespace engine {

// Plays named states of its object, each a short property animation
// (AnimationClip). Play(name) starts a state from its beginning; the state
// advances with the scaled frame time while the animator is enabled and
// holds its last pose when it ends (or starts over when it loops). Playing a
// name the animator does not have is logged and changes nothing.
class Animator final : public UIBehaviour {
public:
    float speed{1.0F};

    void AddState(std::string name, AnimationClip clip);
    bool HasState(std::string_view name) const;
    void Play(std::string_view stateName);
    // Jumps the playing state to its end pose.
    void Finish();

    const std::string& currentState() const { return current_; }
    bool isPlaying() const { return playing_; }
    // Progress of the current state, 0..1.
    float normalizedTime() const;

protected:
    void Update() override;

private:
    const AnimationClip* Find(std::string_view name) const;
    void Apply(const AnimationClip& clip, float t);

    std::vector<std::pair<std::string, AnimationClip>> states_;
    std::string current_;
    float elapsed_{0.0F};
    bool playing_{false};
};

}  // namespace engine
