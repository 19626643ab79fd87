#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/android/VessaPlugin.h"
#include "sim/PluginThread.h"
#include "sim/VirtualWorld.h"

namespace sim {

// The way in to a virtual headband's world for everything that may outlive it
// or call from any thread: the plugin object, the plugin class and the adapter
// listener. They hold this small object, never the headband itself, so the
// headband is only ever destroyed by its owner (a plugin call on the plugin
// thread can never end up destroying the thread it runs on). The headband
// closes it first when it goes; afterwards every call does nothing.
class WorldAccess {
public:
    WorldAccess(PluginThread& thread, VirtualWorld& world) : thread_{&thread}, world_{&world} {}

    // The plugin object that the plugin class hands out (held weakly: the
    // plugin itself holds this object).
    void SetPlugin(std::weak_ptr<platform::VessaPlugin> plugin) {
        const std::lock_guard lock{mutex_};
        plugin_ = std::move(plugin);
    }

    // Runs `change` (called with the world) on the plugin thread; false once closed. The change is kept as it
    // is, not wrapped in a function of its own, so a change that holds nothing (the periodic clearing of the
    // device list) fits the task's own storage and posting it allocates nothing.
    template <class Change>
    bool Post(Change&& change) {
        const std::lock_guard lock{mutex_};
        if (thread_ == nullptr) {
            return false;
        }
        VirtualWorld* world{world_};
        thread_->Post([world, change = std::forward<Change>(change)]() mutable { change(*world); });
        return true;
    }

    // `read` applied to the published snapshot under its lock; `closed` once the world is gone.
    template <class T, class Read>
    T ReadSnapshot(T closed, Read&& read) const {
        const std::lock_guard lock{mutex_};
        if (world_ == nullptr) {
            return closed;
        }
        return world_->ReadSnapshot([&](const VirtualWorld::Snapshot& snapshot) -> T { return read(snapshot); });
    }

    std::shared_ptr<platform::VessaPlugin> Plugin() const {
        const std::lock_guard lock{mutex_};
        return world_ != nullptr ? plugin_.lock() : nullptr;
    }

    void Close() {
        const std::lock_guard lock{mutex_};
        thread_ = nullptr;
        world_ = nullptr;
    }

private:
    mutable std::mutex mutex_;
    PluginThread* thread_;
    VirtualWorld* world_;
    std::weak_ptr<platform::VessaPlugin> plugin_{};
};

}  // namespace sim
