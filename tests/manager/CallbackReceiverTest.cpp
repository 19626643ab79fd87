/*
 * Checks how calls from other threads reach the main thread. A handler asks SeparateThread; if
 * that is true it queues a call to itself and returns, and the next frame drains the queue in
 * order on the main thread. Until the first frame has run, calls from the main thread are queued
 * too.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "manager/CallbackReceiver.h"
#include "tests/support/EngineTest.h"

namespace {

// A receiver with self-queueing handlers, as the manager's are written.
class Probe final : public CallbackReceiver {
public:
    std::vector<std::string> calls;

    // Runs twice for a queued call: first on the calling thread, where it only queues, then from
    // the drain, where SeparateThread is false and the body is carried out. The name is copied
    // into the event, so the caller's string may be gone by then.
    void Record(const std::string& name) {
        if (SeparateThread()) {
            QueueInvoke(CallbackEvent::Of([this](std::string n) { Record(n); }, name));
            return;
        }
        calls.push_back(name);
        if (name == "fail") {
            throw std::runtime_error{"handler failed"};
        }
        if (name == "requeue") {
            // Queued from inside the drain, on the main thread.
            QueueInvoke(CallbackEvent::Of([this] { calls.push_back("requeued"); }));
        }
    }
    int startedBy() const { return started_by.load(); }
};

class CallbackReceiverTest : public testsupport::EngineTest {
protected:
    Probe& probe() { return *probe_; }
    // Joins before returning, so every name is already queued when the test goes on and no frame
    // runs alongside the thread.
    void FromOtherThread(const std::vector<std::string>& names) {
        std::thread plugin{[this, names] {
            for (const auto& n : names) {
                probe_->Record(n);
            }
        }};
        plugin.join();
    }

    Probe* probe_{engine::GameObject::Create("Receiver")->AddComponent<Probe>()};
};

TEST_F(CallbackReceiverTest, EveryCallQueuesBeforeTheFirstFrameAndRunsAtTheFirstDrain) {
    // started_by stays at -1 until the first frame, which records the main thread's id in it.
    EXPECT_EQ(probe().startedBy(), -1);
    EXPECT_TRUE(probe().SeparateThread());
    probe().Record("main-early");
    FromOtherThread({"plugin-early"});
    EXPECT_TRUE(probe().calls.empty());
    EXPECT_EQ(probe().PendingEventCount(), 2U);

    RunFrame();
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"main-early", "plugin-early"}));
    EXPECT_EQ(probe().startedBy(), CallbackReceiver::CurrentThreadId());
}

TEST_F(CallbackReceiverTest, PluginCallsRunOnTheMainThreadInOrderWithinOneFrame) {
    RunFrame();
    FromOtherThread({"A", "B", "C"});
    EXPECT_TRUE(probe().calls.empty());
    RunFrame();
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(probe().PendingEventCount(), 0U);
}

TEST_F(CallbackReceiverTest, AMainThreadCallAfterTheFirstFrameRunsAtOnce) {
    RunFrame();
    EXPECT_FALSE(probe().SeparateThread());
    probe().Record("direct");
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"direct"}));
    EXPECT_EQ(probe().PendingEventCount(), 0U);
}

TEST_F(CallbackReceiverTest, AFailingCallEndsTheDrainAndIsNotRetried) {
    RunFrame();
    FromOtherThread({"A", "fail", "B", "C"});
    RunFrame();
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"A", "fail"}));
    EXPECT_TRUE(log().HasFragment("handler failed"));
    RunFrame();
    // The failing call left the queue before it threw, so the next frame goes on with B and C and
    // does not repeat it.
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"A", "fail", "B", "C"}));
}

TEST_F(CallbackReceiverTest, ACallQueuedFromInsideTheDrainRunsInTheSameDrain) {
    RunFrame();
    FromOtherThread({"requeue", "after"});
    RunFrame();
    // The new call joins the end of the queue, behind "after", but the drain goes on until the
    // queue is empty and so still reaches it.
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"requeue", "after", "requeued"}));
}

TEST_F(CallbackReceiverTest, CallsWaitWhileDisabledAndAreDroppedWithTheComponent) {
    RunFrame();
    probe().SetEnabled(false);
    FromOtherThread({"A"});
    RunFrames(3);
    EXPECT_TRUE(probe().calls.empty());
    probe().SetEnabled(true);
    RunFrame();
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"A"}));

    FromOtherThread({"B"});
    // Destroying the object takes the probe with it, so probe() must not be used after this; the
    // frame only has to pass without running B.
    engine::Object::DestroyImmediate(&probe().gameObject());
    RunFrame();  // the pending call went with the component
}

}  // namespace
