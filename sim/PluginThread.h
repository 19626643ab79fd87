#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"

namespace sim {

// The virtual headband's own thread: it runs timed tasks in the order of their
// due time (ties in the order they were posted), one at a time. Every callback
// the virtual headband makes is made from a task, so from this thread.
//
// Two ways to drive time:
// - RealTime: the thread follows an injected clock (the desktop's steady clock)
//   and runs each task when the clock reaches its due time.
// - Pumped: the thread runs only inside Pump(now), which lets it execute every
//   task due up to `now` (including tasks those tasks schedule) and returns once
//   the thread is idle again. Tests and the headless host pump with their virtual
//   clock, so what happens, and in which frame, is the same on every run.
// Post and PostAt may be called from any thread, also from a task.
class PluginThread {
public:
    enum class Mode { RealTime, Pumped };
    using Task = std::function<void()>;

    // RealTime needs `clock`; Pumped ignores it.
    PluginThread(Mode mode, std::shared_ptr<const engine::Clock> clock);
    ~PluginThread();
    PluginThread(const PluginThread&) = delete;
    PluginThread& operator=(const PluginThread&) = delete;

    Mode mode() const { return mode_; }

    // The thread's time in seconds: inside a task, the task's due time (so that
    // periodic work keeps an exact rhythm); elsewhere the clock (RealTime) or the
    // time of the last pump (Pumped).
    double Now() const;

    // Runs `task` as soon as possible (Pumped: during the next pump).
    void Post(Task task);
    // Runs `task` at `dueSeconds` on the thread's time line.
    void PostAt(double dueSeconds, Task task);
    // Runs `task` `delaySeconds` after Now().
    void PostAfter(double delaySeconds, Task task);

    // Pumped: executes everything due up to `nowSeconds` and waits until the
    // thread is idle; with nothing due it only moves the time on. Time never goes back: an earlier `nowSeconds` only
    // runs what is already due. Must not be called from the thread itself.
    void Pump(double nowSeconds);

    // True on the thread itself.
    bool IsPluginThread() const;
    // Tasks not yet run.
    std::size_t PendingTasks() const;
    // Pumped: the pumps that handed over to the thread. A pump with nothing due returns at once without one.
    std::uint64_t PumpHandoffs() const;

private:
    struct Entry {
        double due{0.0};
        std::uint64_t sequence{0};
        Task task;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
        }
    };

    void Loop();
    // Takes the first task off the queue and runs it with `lock` (on mutex_) released, then takes the lock again.
    void RunFirstTask(std::unique_lock<std::mutex>& lock);
    double NowLocked() const;
    void WakeForNewTask();
    double ClockNow() const;

    const Mode mode_;
    const std::shared_ptr<const engine::Clock> clock_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::priority_queue<Entry, std::vector<Entry>, Later> tasks_;
    std::uint64_t nextSequence_{0};
    double horizon_{0.0};           // Pumped: run tasks due up to here
    std::uint64_t pumpRequest_{0};  // Pumped: pumps asked for
    std::uint64_t pumpDone_{0};     // Pumped: pumps finished
    bool inTask_{false};
    double taskTime_{0.0};
    bool stopping_{false};
    std::thread thread_;
};

}  // namespace sim
