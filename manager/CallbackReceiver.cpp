/*
 * Collects calls from other threads under a lock and runs them on the thread that called Start.
 * QueueInvoke appends to the queue, and Update empties it through DrainEvents, which does nothing
 * on a thread other than that one.
 */
#include "manager/CallbackReceiver.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"

// Numbers start at 1 and are given on a thread's first call, so the initial -1 in started_by
// matches no thread.
int CallbackReceiver::CurrentThreadId() {
    static std::atomic<int> nextId{1};
    thread_local const int id{nextId.fetch_add(1, std::memory_order_relaxed)};
    return id;
}

bool CallbackReceiver::SeparateThread() const {
    return CurrentThreadId() != started_by.load(std::memory_order_acquire);
}

void CallbackReceiver::QueueInvoke(CallbackEvent::Method method, std::vector<std::any> args) {
    QueueInvoke(CallbackEvent{std::move(method), std::move(args)});
}

void CallbackReceiver::QueueInvoke(CallbackEvent event) {
    std::lock_guard lock{eventlock};
    events.push_back(std::move(event));
}

std::size_t CallbackReceiver::PendingEventCount() const {
    std::lock_guard lock{eventlock};
    return events.size();
}

void CallbackReceiver::Start() { started_by.store(CurrentThreadId(), std::memory_order_release); }

void CallbackReceiver::Update() { DrainEvents(); }

void CallbackReceiver::DrainEvents() {
    if (SeparateThread()) {
        return;
    }
    std::lock_guard lock{eventlock};
    while (!events.empty()) {
        // The record leaves the list before it runs, so a call that fails is
        // never run twice.
        CallbackEvent event{events.pop_front()};
        try {
            event.Invoke();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string{"CallbackReceiver: queued call failed: "} + e.what());
            // Returning releases the lock and leaves the later calls queued in order.
            return;
        } catch (...) {
            engine::Log::Error("CallbackReceiver: queued call failed");
            return;
        }
    }
}
