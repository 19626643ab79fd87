/*
 * Runs 45 frames of 1/45 s on the engine fixture and expects the virtual clock to stand at one
 * second, within rounding.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/EngineTest.h"

namespace {

using EngineSmokeTest = testsupport::EngineTest;

TEST_F(EngineSmokeTest, FramesAdvanceTheVirtualClock) {
    RunFrames(45);
    EXPECT_EQ(engine::Time::frameCount(), 45);
    EXPECT_NEAR(engine::Time::timeAsDouble(), 1.0, 1e-9);
    EXPECT_NEAR(engine::Time::deltaTime(), 1.0f / 45.0f, 1e-6f);
}

}  // namespace
