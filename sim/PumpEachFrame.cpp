/*
 * Ties the headband's thread to the frame loop: a frame-start hook locks a weak pointer, checks
 * for pumped mode and pumps to the clock's time.
 */
#include "sim/PumpEachFrame.h"

namespace sim {

engine::FrameHookId PumpEachFrame(engine::Engine& engine, const std::shared_ptr<VirtualHeadband>& headband) {
    std::weak_ptr<VirtualHeadband> weak{headband};
    engine::Clock* clock{&engine.clock()};
    return engine.AddFrameHook(engine::FrameHook::FrameStart, [weak, clock] {
        if (auto alive{weak.lock()}; alive && alive->thread().mode() == PluginThread::Mode::Pumped) {
            alive->Pump(clock->Now());
        }
    });
}

}  // namespace sim
