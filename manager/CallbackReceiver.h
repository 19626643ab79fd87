#pragma once

#include <any>
#include <atomic>
#include <mutex>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "manager/CallbackEvent.h"
#include "manager/CallbackEventQueue.h"

namespace callbackreceiver_detail {

template <class T>
inline constexpr bool kIsView = false;
template <class T, std::size_t N>
inline constexpr bool kIsView<std::span<T, N>> = true;
template <class C, class Traits>
inline constexpr bool kIsView<std::basic_string_view<C, Traits>> = true;

template <class Handler>
struct MainThreadHandler;

// A handler `void Receiver::Name(Params...)`: the queued record keeps a copy of
// every argument in the handler's own parameter type.
template <class R, class... P>
struct MainThreadHandler<void (R::*)(P...)> {
    using Receiver = R;

    template <void (R::*Handler)(P...), class... Args>
    static CallbackEvent Record(R* receiver, Args&&... args) {
        static_assert((!kIsView<std::decay_t<P>> && ...),
                      "a view would outlive what it views in the queue: the handler takes owning values");
        return CallbackEvent::Of([receiver](std::decay_t<P>... values) { (receiver->*Handler)(std::move(values)...); },
                                 std::decay_t<P>(std::forward<Args>(args))...);
    }
};

}  // namespace callbackreceiver_detail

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
// the drain gets its call run in the same drain. The queue keeps its storage,
// so a record without arguments whose callable holds only the receiver (the
// EEG blocks' records) is queued and run without allocating.
class CallbackReceiver : public engine::Behaviour {
public:
    CallbackReceiver() = default;

    // True when the calling thread is not the one that ran the first frame,
    // or when there has been no first frame yet.
    bool SeparateThread() const;

    // Appends a call to the queue, from any thread.
    void QueueInvoke(CallbackEvent::Method method, std::vector<std::any> args);
    void QueueInvoke(CallbackEvent event);

    // The opening step of a handler that must run on the main thread. On any
    // other thread it queues a call of `Handler` on this receiver with copies of
    // `args` and answers true, and the handler returns; on the main thread it
    // answers false and the handler goes on with its work:
    //
    //     void HBX_Manager::GetBTStatus(bool status) {
    //         if (DeferToMainThread<&HBX_Manager::GetBTStatus>(status)) {
    //             return;
    //         }
    //         ...
    template <auto Handler, class... Args>
    bool DeferToMainThread(Args&&... args) {
        if (!SeparateThread()) {
            return false;
        }
        using Traits = callbackreceiver_detail::MainThreadHandler<decltype(Handler)>;
        static_assert(std::is_base_of_v<CallbackReceiver, typename Traits::Receiver>);
        auto* receiver = static_cast<typename Traits::Receiver*>(this);
        QueueInvoke(Traits::template Record<Handler>(receiver, std::forward<Args>(args)...));
        return true;
    }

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
    CallbackEventQueue events;
    mutable std::recursive_mutex eventlock;
};
