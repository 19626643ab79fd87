/*
 * Provides behaviours that turn the engine's hook calls into journal lines, so that tests can
 * compare the order of calls. The overrides all go through Note, and recorders given the same
 * vector therefore produce one common timeline. The vector is held by reference and must outlive
 * the recorders, since OnDisable and OnDestroy write to it as well.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace coretest {

// A behaviour that writes "<label>.<hook>" into a shared journal for every hook the engine calls.
class Recorder : public engine::Behaviour {
public:
    Recorder(std::vector<std::string>& journal, std::string label) : journal_{journal}, label_{std::move(label)} {}

    std::vector<std::string>& journal() { return journal_; }
    const std::string& label() const { return label_; }

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnGUI() override { Note("OnGUI"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // The argument becomes part of the entry: a recorder labelled "a" writes "a.Pause(true)" when
    // the pause begins and "a.Pause(false)" when it ends.
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool focused) override { Note(focused ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }

    void Note(const std::string& hook) { journal_.push_back(label_ + "." + hook); }

private:
    std::vector<std::string>& journal_;
    std::string label_;
};

// Only the lifecycle hooks (no per-frame ones), for tests that look at activation.
class LifeRecorder : public Recorder {
public:
    using Recorder::Recorder;

protected:
    void FixedUpdate() override {}
    void Update() override {}
    void LateUpdate() override {}
    void OnGUI() override {}
};

}  // namespace coretest
