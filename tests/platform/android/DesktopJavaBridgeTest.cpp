// The desktop Java bridge: class registry, the engine's classes and their
// activity, and the UI thread in its on-demand and inline modes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/android/DesktopJavaBridge.h"

namespace {

using platform::DesktopJavaBridge;
using platform::JavaBridge;
using Mode = DesktopJavaBridge::UiThreadMode;

// The smallest class the bridge can hold: it only gives its name, and the test compares object
// identity.
class CountingClass final : public platform::JavaClass {
public:
    std::string_view name() const override { return "org.example.Counting"; }
};

// The factory runs on demand and its result is kept: two lookups give the same object and leave
// the count at 1. Failures come back as a value whose error text is the Java exception's name
// followed by the class name.
TEST(DesktopJavaBridgeTest, FindsRegisteredClassesAndMakesEachOnce) {
    DesktopJavaBridge bridge{Mode::Manual};
    int made{0};
    bridge.RegisterClass("org.example.Counting", [&] {
        ++made;
        return std::make_shared<CountingClass>();
    });

    auto first = bridge.FindClass("org.example.Counting");
    auto second = bridge.FindClass("org.example.Counting");
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first.value(), second.value());
    EXPECT_EQ(made, 1);

    auto missing = bridge.FindClass("org.example.Missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "java.lang.ClassNotFoundException: org.example.Missing");

    // A factory that returns null is a different failure from an unknown name: the class is
    // registered but could not be made, so the error is NoClassDefFoundError and not
    // ClassNotFoundException.
    bridge.RegisterClass("org.example.Broken", [] { return std::shared_ptr<platform::JavaClass>{}; });
    auto broken = bridge.FindClass("org.example.Broken");
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error(), "java.lang.NoClassDefFoundError: org.example.Broken");

    // The class was already made and is still held by the two results above, yet the bridge must
    // forget it, so this lookup fails.
    bridge.UnregisterClass("org.example.Counting");
    EXPECT_FALSE(bridge.FindClass("org.example.Counting"));
}

// Both engine class names must offer the current activity through the same static field, because
// code may look it up through either one. The field's value has to agree with CurrentActivity().
TEST(DesktopJavaBridgeTest, EngineClassesPublishTheActivityUntilItIsTakenAway) {
    DesktopJavaBridge bridge{Mode::Manual};
    ASSERT_NE(bridge.standInActivity(), nullptr);
    EXPECT_EQ(bridge.CurrentActivity(), bridge.standInActivity());
    for (auto name : {JavaBridge::kEnginePlayerClassName, JavaBridge::kEngineActivityClassName}) {
        auto found = bridge.FindClass(name);
        ASSERT_TRUE(found);
        auto field = found.value()->GetStaticObjectField(JavaBridge::kCurrentActivityField);
        ASSERT_TRUE(field);
        EXPECT_EQ(field.value(), bridge.standInActivity());
    }

    bridge.SetCurrentActivity(nullptr);
    EXPECT_EQ(bridge.CurrentActivity(), nullptr);
    // The field still exists and holds null; a missing field is a failure.
    EXPECT_TRUE(bridge.enginePlayerClass()->GetStaticObjectField(JavaBridge::kCurrentActivityField));
    auto missing = bridge.enginePlayerClass()->GetStaticObjectField("noSuchField");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "java.lang.NoSuchFieldError: noSuchField");
}

// The bridge is held in a process-wide slot, so the test ends by setting it to null. Otherwise
// this bridge would stay current for the tests that run after it.
TEST(DesktopJavaBridgeTest, TheCurrentBridgeIsProcessWide) {
    auto bridge = std::make_shared<DesktopJavaBridge>(Mode::Manual);
    JavaBridge::SetCurrent(bridge);
    EXPECT_EQ(JavaBridge::Current(), bridge);
    JavaBridge::SetCurrent(nullptr);
    EXPECT_EQ(JavaBridge::Current(), nullptr);
}

// Posting to a null activity fails at once in each of the three modes, and the task is dropped.
TEST(DesktopJavaBridgeTest, UiTasksNeedAnActivity) {
    for (Mode mode : {Mode::Manual, Mode::Immediate, Mode::Thread}) {
        DesktopJavaBridge bridge{mode};
        bool ran{false};
        auto posted = bridge.RunOnUiThread(nullptr, [&] { ran = true; });
        ASSERT_FALSE(posted);
        EXPECT_EQ(posted.error(), "java.lang.NullPointerException: runOnUiThread called on a null activity");
        // Pumping and waiting are both called whatever the mode, so a task that had been queued in
        // spite of the error would get its chance to run and set the flag.
        bridge.PumpUiThread();
        bridge.WaitUntilUiThreadIdle();
        EXPECT_FALSE(ran);
    }
}

// Posting only queues here: a and b are pending and nothing has run. The pump runs a, which posts
// c behind b, and goes on until the queue is empty, so it returns 3 and the next pump returns 0.
TEST(DesktopJavaBridgeTest, ManualModeRunsTasksInOrderWhenPumped) {
    DesktopJavaBridge bridge{Mode::Manual};
    std::vector<std::string> ran;
    const auto activity = bridge.standInActivity();
    ASSERT_TRUE(bridge.RunOnUiThread(activity, [&] {
        // The test's thread counts as the UI thread only while it is running a task inside the
        // pump. Outside the pump, as checked below, IsUiThread() is false.
        ran.push_back(bridge.IsUiThread() ? "a on ui" : "a elsewhere");
        // Posted from inside a task: runs after it, in the same pump.
        (void)bridge.RunOnUiThread(activity, [&] { ran.push_back("c"); });
    }));
    ASSERT_TRUE(bridge.RunOnUiThread(activity, [&] { ran.push_back("b"); }));
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(bridge.PendingUiTasks(), 2u);
    EXPECT_FALSE(bridge.IsUiThread());

    EXPECT_EQ(bridge.PumpUiThread(), 3u);
    EXPECT_EQ(ran, (std::vector<std::string>{"a on ui", "b", "c"}));
    EXPECT_EQ(bridge.PumpUiThread(), 0u);
}

// The inner task is posted while the outer one is running, so it is queued and starts once the
// outer one ends. Both have run by the time the outer call returns, which is why nothing is
// pending afterwards.
TEST(DesktopJavaBridgeTest, ImmediateModeRunsTasksBeforeReturningButNeverNested) {
    DesktopJavaBridge bridge{Mode::Immediate};
    std::vector<std::string> ran;
    const auto activity = bridge.standInActivity();
    ASSERT_TRUE(bridge.RunOnUiThread(activity, [&] {
        ran.push_back("outer begins");
        (void)bridge.RunOnUiThread(activity, [&] { ran.push_back("inner"); });
        ran.push_back("outer ends");
    }));
    EXPECT_EQ(ran, (std::vector<std::string>{"outer begins", "outer ends", "inner"}));
    EXPECT_EQ(bridge.PendingUiTasks(), 0u);
}

// The exception must stay inside the pump. The task that threw still counts as run, so the pump
// returns 2 and the second task gets its turn.
TEST(DesktopJavaBridgeTest, ATaskThatThrowsDoesNotStopTheOthers) {
    DesktopJavaBridge bridge{Mode::Manual};
    bool later{false};
    (void)bridge.RunOnUiThread(bridge.standInActivity(), [] { throw std::runtime_error{"boom"}; });
    (void)bridge.RunOnUiThread(bridge.standInActivity(), [&] { later = true; });
    EXPECT_EQ(bridge.PumpUiThread(), 2u);
    EXPECT_TRUE(later);
}

}  // namespace
