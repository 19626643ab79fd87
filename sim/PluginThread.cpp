#include "sim/PluginThread.h"

#include <cassert>
#include <chrono>

namespace sim {

PluginThread::PluginThread(Mode mode, std::shared_ptr<const engine::Clock> clock)
    : mode_{mode}, clock_{std::move(clock)} {
    assert((mode_ == Mode::Pumped || clock_ != nullptr) && "a real-time plugin thread needs a clock");
    thread_ = std::thread{[this] { Loop(); }};
}

PluginThread::~PluginThread() {
    {
        const std::lock_guard lock{mutex_};
        stopping_ = true;
    }
    wake_.notify_all();
    idle_.notify_all();
    thread_.join();
}

double PluginThread::ClockNow() const { return clock_ != nullptr ? clock_->Now() : 0.0; }

double PluginThread::NowLocked() const {
    if (inTask_ && std::this_thread::get_id() == thread_.get_id()) {
        return taskTime_;
    }
    return mode_ == Mode::Pumped ? horizon_ : ClockNow();
}

double PluginThread::Now() const {
    const std::lock_guard lock{mutex_};
    return NowLocked();
}

void PluginThread::Post(Task task) {
    {
        const std::lock_guard lock{mutex_};
        tasks_.push(Entry{NowLocked(), nextSequence_++, std::move(task)});
    }
    WakeForNewTask();
}

void PluginThread::PostAt(double dueSeconds, Task task) {
    {
        const std::lock_guard lock{mutex_};
        tasks_.push(Entry{dueSeconds, nextSequence_++, std::move(task)});
    }
    WakeForNewTask();
}

void PluginThread::PostAfter(double delaySeconds, Task task) {
    {
        const std::lock_guard lock{mutex_};
        tasks_.push(Entry{NowLocked() + delaySeconds, nextSequence_++, std::move(task)});
    }
    WakeForNewTask();
}

void PluginThread::WakeForNewTask() {
    // A pumped thread runs only inside a pump, and while it pumps it looks at the queue again after every task,
    // so only a real-time thread (which may be sleeping until a later task) needs waking.
    if (mode_ == Mode::RealTime) {
        wake_.notify_all();
    }
}

void PluginThread::Pump(double nowSeconds) {
    assert(mode_ == Mode::Pumped && "only a pumped plugin thread is pumped");
    assert(!IsPluginThread() && "the plugin thread cannot wait for itself");
    std::unique_lock lock{mutex_};
    if (nowSeconds > horizon_) {
        horizon_ = nowSeconds;
    }
    // Nothing due up to the new time and the thread idle: moving the horizon is all a pump does, so there is
    // no need to wake the thread and wait for it. A task posted later still runs in the first pump that
    // reaches its due time.
    if (pumpDone_ == pumpRequest_ && !inTask_ && (tasks_.empty() || tasks_.top().due > horizon_)) {
        return;
    }
    const std::uint64_t request{++pumpRequest_};
    wake_.notify_all();
    idle_.wait(lock, [&] { return pumpDone_ >= request || stopping_; });
}

bool PluginThread::IsPluginThread() const { return std::this_thread::get_id() == thread_.get_id(); }

std::size_t PluginThread::PendingTasks() const {
    const std::lock_guard lock{mutex_};
    return tasks_.size();
}

std::uint64_t PluginThread::PumpHandoffs() const {
    const std::lock_guard lock{mutex_};
    return pumpRequest_;
}

void PluginThread::Loop() {
    std::unique_lock lock{mutex_};
    while (!stopping_) {
        if (mode_ == Mode::Pumped) {
            if (pumpDone_ == pumpRequest_) {
                wake_.wait(lock, [&] { return stopping_ || pumpDone_ != pumpRequest_; });
                continue;
            }
            if (!tasks_.empty() && tasks_.top().due <= horizon_) {
                RunFirstTask(lock);
                continue;
            }
            pumpDone_ = pumpRequest_;
            idle_.notify_all();
            continue;
        }

        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const double now{ClockNow()};
        const double due{tasks_.top().due};
        if (due > now) {
            // Sleep until the next task is due, or until a new task arrives.
            wake_.wait_for(lock, std::chrono::duration<double>{due - now});
            continue;
        }
        RunFirstTask(lock);
    }
}

void PluginThread::RunFirstTask(std::unique_lock<std::mutex>& lock) {
    Entry entry{std::move(const_cast<Entry&>(tasks_.top()))};  // popped at once
    tasks_.pop();
    inTask_ = true;
    taskTime_ = entry.due;
    lock.unlock();
    entry.task();
    entry.task = nullptr;  // its captures go while the lock is free
    lock.lock();
    inTask_ = false;
}

}  // namespace sim
