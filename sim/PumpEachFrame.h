#pragma once

#include <memory>

#include "engine/core/Engine.h"
#include "sim/VirtualHeadband.h"

namespace sim {

// For the headless host and tests: pumps a pumped virtual headband to the
// engine clock's time at the start of every frame, so that what the plugin
// thread delivers up to that moment is queued before the frame's Update. The
// hook holds the headband weakly and does nothing once it is gone, or when the
// headband follows a real clock. Remove it with engine.RemoveFrameHook.
engine::FrameHookId PumpEachFrame(engine::Engine& engine, const std::shared_ptr<VirtualHeadband>& headband);

}  // namespace sim
