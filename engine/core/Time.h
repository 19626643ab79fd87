#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// The current Engine's times, as the system's code reads them (seconds as float; the *AsDouble forms for
// arithmetic over long runs). deltaTime is the frame time clamped to maximumDeltaTime (0.3333 s) and scaled by
// timeScale; inside FixedUpdate, deltaTime and time are the fixed step's. Main thread only.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float fixedTime();
    static int frameCount();
    static bool inFixedTimeStep();

    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static float timeScale();
    static void SetTimeScale(float scale);

    // "Now" from the engine's wall clock: UTC, local, and the local offset in minutes.
    static std::chrono::system_clock::time_point UtcNow();
    static std::chrono::system_clock::time_point LocalNow();
    static int UtcOffsetMinutes();
};

}  // namespace engine
