#pragma once

#include <any>
#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "engine/core/Behaviour.h"
#include "manager/CallbackEvent.h"

// A component that carries calls from any thread onto the main thread. A
// handler that finds itself on another thread (SeparateThread) puts a record
// of itself and its arguments into the queue and returns; the component runs
// the queue on the main thread at the start of its next frame. Before the
// component's first frame every thread counts as separate, the main thread
// included, so early calls wait for the first drain.
//
// The queue is the only state shared between threads and is always touched
// under `eventlock`. The lock is re-entrant and is held while the handlers
// run: a plugin thread that queues during a drain waits for the drain to end
// (its call runs at the next frame), while a handler that queues from inside
// the drain gets its call run in the same drain.
class CallbackReceiver : public engine::Behaviour {
public:
    CallbackReceiver() = default;

    // True when the calling thread is not the one that ran the first frame,
    // or when there has been no first frame yet.
    bool SeparateThread() const;

    // Appends a call to the queue, from any thread.
    void QueueInvoke(CallbackEvent::Method method, std::vector<std::any> args);
    void QueueInvoke(CallbackEvent event);

    // Number of calls waiting; for tests and diagnostics.
    std::size_t PendingEventCount() const;

    // A small number that identifies the calling thread, stable for its life.
    static int CurrentThreadId();

protected:
    // Subclasses with their own first-frame or per-frame work call these first.
    void Start() override;
    void Update() override;

    // Runs the queued calls in order; a failing call ends the drain and the
    // calls behind it wait for the next one.
    void DrainEvents();

    // Identifier of the thread that ran the first frame; -1 until then.
    std::atomic<int> started_by{-1};
    std::deque<CallbackEvent> events;
    mutable std::recursive_mutex eventlock;
};
