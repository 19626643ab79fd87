#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/FixedWallClock.h"
#include "engine/core/Log.h"
#include "engine/core/VirtualClock.h"

namespace testsupport {

// A fresh Engine per test: a VirtualClock that moves 1/45 s per frame (settable), a fixed wall clock
// (2025-03-14 09:26:53 UTC, offset 0) that follows it, a log capture, and a data folder of its own that is
// removed afterwards. Standard error stays quiet below warnings so test output stays readable.
class EngineTest : public ::testing::Test {
public:
    EngineTest();
    ~EngineTest() override;
    // Destroys the engine before the derived fixture's members go, so their hooks may still use them.
    void TearDown() override;

    void RunFrames(int count) { engine_->RunFrames(count); }
    void RunFrame() { engine_->RunFrame(); }
    // Runs frames until `seconds` of virtual time have passed.
    void AdvanceSeconds(double seconds) { engine_->RunSeconds(seconds); }
    void SetFrameStep(double seconds) { clock_->SetFrameStepSeconds(seconds); }
    // Replaces the engine by a fresh one on the same clocks and data folder (a restart of the app).
    void RestartEngine();

    engine::Engine& engine() { return *engine_; }
    engine::VirtualClock& clock() { return *clock_; }
    engine::FixedWallClock& wallClock() { return *wallClock_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    engine::ScopedLogCapture& log() { return log_; }

    engine::ScopedLogCapture log_;

private:
    engine::EngineOptions Options() const;

    std::filesystem::path dataDir_;
    std::shared_ptr<engine::VirtualClock> clock_;
    std::shared_ptr<engine::FixedWallClock> wallClock_;
    std::unique_ptr<engine::Engine> engine_;
};

// A data folder for one test, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
