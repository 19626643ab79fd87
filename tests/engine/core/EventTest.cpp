/*
 * Checks how Event and SceneEvent call, remove and protect their listeners. Listeners write a line
 * into a shared journal when they run, so comparing the journal shows who was called, in which
 * order and with what value. Free functions, bound methods and lambdas are covered, as are changes
 * made during a call, exceptions and the EventSpy test helper.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/SceneEvent.h"
#include "tests/support/EventSpy.h"

namespace {

using engine::Bind;
using engine::Event;
using Journal = std::vector<std::string>;

// A plain function cannot capture the fixture's journal, so it goes through this pointer. It is
// valid only between SetUp and TearDown.
Journal* freeJournal = nullptr;
void FreeListener(int value) { freeJournal->push_back("free " + std::to_string(value)); }
void OtherFreeListener(int value) { freeJournal->push_back("other " + std::to_string(value)); }

// Two methods with the same signature let the tests show that a bound listener is matched by its
// method as well as by its object. The journal is borrowed and must outlive the panel's calls.
struct Panel {
    Journal* journal;
    std::string name;
    void OnValue(int value) { journal->push_back(name + " " + std::to_string(value)); }
    void OnOther(int value) { journal->push_back(name + " other " + std::to_string(value)); }
};

class EventTest : public ::testing::Test {
protected:
    void SetUp() override { freeJournal = &journal; }
    void TearDown() override { freeJournal = nullptr; }

    Journal journal;
    engine::ScopedLogCapture log;
};

TEST_F(EventTest, ListenersRunInOrderAndAreRemovedByTheSameCallable) {
    Event<int> changed;
    Panel a{&journal, "a"};
    Panel b{&journal, "b"};
    changed += FreeListener;
    changed += Bind(&a, &Panel::OnValue);
    changed += Bind(&b, &Panel::OnValue);
    changed += Bind(&a, &Panel::OnOther);
    // A lambda has no equality to be found by, so its removal goes through the token that Add
    // returns.
    const engine::EventToken lambda = changed.Add([&](int v) { journal.push_back("lambda " + std::to_string(v)); });
    changed.Invoke(1);
    EXPECT_EQ(journal, (Journal{"free 1", "a 1", "b 1", "a other 1", "lambda 1"}));

    journal.clear();
    changed -= Bind(&a, &Panel::OnValue);  // same object and method: equal
    changed -= FreeListener;
    changed -= OtherFreeListener;  // never added: nothing happens
    EXPECT_TRUE(changed.Remove(lambda));
    EXPECT_FALSE(changed.Remove(lambda));
    changed.Invoke(2);
    EXPECT_EQ(journal, (Journal{"b 2", "a other 2"}));
    // Five were added and three removed. The removal of a listener that was not there and the
    // second use of the token change nothing.
    EXPECT_EQ(changed.listenerCount(), 2);
}

TEST_F(EventTest, TheSameListenerTwiceRunsTwiceAndRemovalTakesTheLastOne) {
    Event<int> changed;
    Panel a{&journal, "a"};
    changed += Bind(&a, &Panel::OnValue);
    changed += FreeListener;
    changed += Bind(&a, &Panel::OnValue);
    // Taking the last match leaves "a" before "free"; taking the first would give the journal
    // "free 3", "a 3".
    changed -= Bind(&a, &Panel::OnValue);
    changed.Invoke(3);
    EXPECT_EQ(journal, (Journal{"a 3", "free 3"}));
}

TEST_F(EventTest, RemovalAndAdditionDuringAnInvokeApplyFromTheNextInvoke) {
    Event<int> changed;
    Panel late{&journal, "late"};
    // Declared ahead of the first listener, whose lambda refers to it by reference and reads it
    // only when the event is invoked, after both tokens are set.
    engine::EventToken second;
    engine::EventToken first = changed.Add([&](int v) {
        journal.push_back("first " + std::to_string(v));
        changed.Remove(first);   // itself
        changed.Remove(second);  // a listener not yet called in this invoke
        changed += Bind(&late, &Panel::OnValue);
    });
    second = changed.Add([&](int v) { journal.push_back("second " + std::to_string(v)); });
    changed.Invoke(1);
    // Like a delegate invocation, the listeners present when it began all get this call.
    EXPECT_EQ(journal, (Journal{"first 1", "second 1"}));
    journal.clear();
    // The first listener ran once, so "late" was added once, and both original listeners are gone.
    changed.Invoke(2);
    EXPECT_EQ(journal, (Journal{"late 2"}));
}

TEST_F(EventTest, AListenerMayInvokeTheEventAgain) {
    Event<int> changed;
    changed.Add([&](int v) {
        journal.push_back("outer " + std::to_string(v));
        // Stops the recursion at zero. The nested call runs to its end inside the outer one, so
        // the values count down 2, 1, 0.
        if (v > 0) {
            changed.Invoke(v - 1);
        }
    });
    changed.Invoke(2);
    EXPECT_EQ(journal, (Journal{"outer 2", "outer 1", "outer 0"}));
}

TEST_F(EventTest, AThrowingListenerIsLoggedAndTheOthersStillRun) {
    Event<const std::string&> received;
    received.Add([&](const std::string& s) { journal.push_back("before " + s); });
    received.Add([](const std::string&) { throw std::runtime_error{"listener broke"}; });
    // An int carries no message as a std::exception does, so the log gets a general text instead.
    received.Add([](const std::string&) { throw 42; });
    received.Add([&](const std::string& s) { journal.push_back("after " + s); });
    received.Invoke("x");
    EXPECT_EQ(journal, (Journal{"before x", "after x"}));
    EXPECT_TRUE(log.Has("listener broke"));
    EXPECT_TRUE(log.Has("Unknown exception in an event listener"));
}

TEST_F(EventTest, SceneEventsKeepTheirPersistentListeners) {
    engine::SceneEvent<> clicked;
    clicked.AddPersistentListener([&] { journal.push_back("scene"); });
    Panel a{&journal, "a"};
    clicked.AddListener([&] { journal.push_back("runtime"); });
    clicked.Invoke();
    // Drops only the listener added at run time, so the second Invoke adds just "scene" to the
    // journal.
    clicked.RemoveAllListeners();
    clicked.Invoke();
    EXPECT_EQ(journal, (Journal{"scene", "runtime", "scene"}));
    EXPECT_EQ(clicked.GetPersistentEventCount(), 1);

    engine::SceneEvent<int> value;
    value.AddListener(Bind(&a, &Panel::OnValue));
    value.AddListener(FreeListener);
    EXPECT_TRUE(value.RemoveListener(Bind(&a, &Panel::OnValue)));
    journal.clear();
    value.Invoke(5);
    EXPECT_EQ(journal, (Journal{"free 5"}));
}

TEST_F(EventTest, TheSpyRecordsCallsWhileItLives) {
    Event<int, const std::string&> acknowledged;
    {
        // The text arguments are temporaries that end with each Invoke statement, so the checks
        // below rely on the spy having its own copies.
        testsupport::EventSpy<int, const std::string&> spy{acknowledged};
        acknowledged.Invoke(1, "COMMAND_CAL_START");
        acknowledged.Invoke(2, "COMMAND_CAL_STOP");
        EXPECT_EQ(spy.count(), 2);
        EXPECT_EQ(spy.last<1>(), "COMMAND_CAL_STOP");
        EXPECT_EQ(std::get<0>(spy.call(0)), 1);
    }
    // The spy has left its scope and taken its listener with it.
    EXPECT_TRUE(acknowledged.empty());
    engine::SceneEvent<bool> toggled;
    // Created after the event, so it is destroyed first and can still detach from it.
    testsupport::EventSpy<bool> spy{toggled};
    toggled.Invoke(true);
    EXPECT_TRUE(spy.last());
}

}  // namespace
