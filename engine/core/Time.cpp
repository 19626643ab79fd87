/*
 * Forwards each static call to the engine that Engine::Current() returns at that moment, so no
 * time is stored here. Frame and fixed-step values come from its TimeKeeper and change only when
 * that is advanced or set, while realtimeSinceStartup and the calendar calls read a clock each
 * time. Seconds are kept as double and narrowed to float on return, except in the AsDouble forms.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
TimeKeeper& Keeper() { return Engine::Current().time(); }
float F(double value) { return static_cast<float>(value); }
}  // namespace

float Time::deltaTime() { return F(Keeper().deltaTime()); }
float Time::unscaledDeltaTime() { return F(Keeper().unscaledDeltaTime()); }
float Time::time() { return F(Keeper().time()); }
double Time::timeAsDouble() { return Keeper().time(); }
float Time::unscaledTime() { return F(Keeper().unscaledTime()); }
double Time::unscaledTimeAsDouble() { return Keeper().unscaledTime(); }
float Time::realtimeSinceStartup() { return F(realtimeSinceStartupAsDouble()); }
double Time::realtimeSinceStartupAsDouble() {
    Engine& engine = Engine::Current();
    // Passes the clock's present reading, so two calls in one frame can differ if the clock moves
    // between them.
    return engine.time().realtimeSinceStartup(engine.clock().Now());
}
float Time::fixedTime() { return F(Keeper().fixedTime()); }
int Time::frameCount() { return static_cast<int>(Keeper().frameCount()); }
bool Time::inFixedTimeStep() { return Keeper().inFixedTimeStep(); }
float Time::fixedDeltaTime() { return F(Keeper().fixedDeltaTime()); }
void Time::SetFixedDeltaTime(float seconds) { Keeper().SetFixedDeltaTime(seconds); }
float Time::maximumDeltaTime() { return F(Keeper().maximumDeltaTime()); }
void Time::SetMaximumDeltaTime(float seconds) { Keeper().SetMaximumDeltaTime(seconds); }
float Time::timeScale() { return F(Keeper().timeScale()); }
void Time::SetTimeScale(float scale) { Keeper().SetTimeScale(scale); }

std::chrono::system_clock::time_point Time::UtcNow() { return Engine::Current().wallClock().UtcNow(); }
std::chrono::system_clock::time_point Time::LocalNow() { return Engine::Current().wallClock().LocalNow(); }
int Time::UtcOffsetMinutes() {
    WallClock& clock = Engine::Current().wallClock();
    // The offset is a function of the instant, so the present one is passed in.
    return clock.UtcOffsetMinutes(clock.UtcNow());
}

}  // namespace engine
