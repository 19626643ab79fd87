/*
 * Tests coroutine tasks owned by a behaviour: when they resume, how they end and whether their
 * locals are destroyed. Runner keeps the callable of each coroutine and starts it with StartTask,
 * which runs the body at once up to its first real wait. After that, the frames run by the test
 * resume it in the phase that the wait names. Guards inside the coroutines count destructions,
 * which shows that an ended task leaves nothing behind. RestartEngine destroys the objects made in
 * SetUp, so tests that restart in a loop must call SetUp again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/Time.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::GameObject;
using engine::Task;
using engine::TaskHandle;
using Journal = std::vector<std::string>;

// Counts its own destruction: a local of a task that must die with the task.
struct Guard {
    explicit Guard(int& destroyed) : destroyed_{destroyed} {}
    ~Guard() { ++destroyed_; }
    // Copying is ruled out because each copy would add to the count when it dies.
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    int& destroyed_;
};

// A behaviour that runs the coroutines the tests hand it and writes the per-frame hooks into a journal, so that
// resumption can be placed between them.
class Runner : public engine::Behaviour {
public:
    // May be null, in which case Note drops the text.
    Journal* journal{nullptr};

    // Stores the callable first and then calls the stored one, because the coroutine refers to the
    // closure it was called on. Calling the parameter instead would leave the task with a dead
    // closure once Run returns.
    TaskHandle Run(std::function<Task(Runner&)> body) {
        bodies_.push_back(std::move(body));
        return StartTask(bodies_.back()(*this));
    }
    void Note(std::string text) {
        if (journal != nullptr) {
            journal->push_back(std::move(text));
        }
    }

protected:
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnGUI() override { Note("OnGUI"); }
    void FixedUpdate() override { Note("FixedUpdate"); }

private:
    // The callables stay alive while their coroutines run (a coroutine lambda refers to its closure).
    // A list: its elements never move, and a coroutine lambda refers to its closure where it is.
    std::list<std::function<Task(Runner&)>> bodies_;
};

class TaskTest : public testsupport::EngineTest {
public:
    void SetUp() override {
        object = GameObject::Create("Runner");
        runner = object->AddComponent<Runner>();
        runner->journal = &journal;
    }

    Journal journal;
    GameObject* object{nullptr};
    Runner* runner{nullptr};
};

// Does not end by itself, so its two guards can die only when the coroutine is destroyed from
// outside. That is why the expected count is 2.
Task WaitForever(int& destroyed) {
    Guard guard{destroyed};
    Guard second{destroyed};
    for (;;) {
        co_await engine::NextFrame();
    }
}

TEST_F(TaskTest, LocalsAreDestroyedWhenTheOwnerGoesAway) {
    const struct {
        const char* name;
        std::function<void(TaskTest&, TaskHandle&)> end;
    } cases[] = {
        {"component disabled", [](TaskTest& t, TaskHandle&) { t.runner->SetEnabled(false); }},
        {"object deactivated", [](TaskTest& t, TaskHandle&) { t.object->SetActive(false); }},
        {"parent deactivated",
         [](TaskTest& t, TaskHandle&) {
             GameObject* parent = GameObject::Create("Parent");
             t.object->SetParent(parent);
             // Only the parent is switched off; the task must end although its own object and
             // component were not touched.
             parent->SetActive(false);
         }},
        {"object destroyed at the end of the frame",
         [](TaskTest& t, TaskHandle&) {
             engine::Object::Destroy(t.object);
             // Destroy takes effect at the end of a frame, so one has to run.
             t.RunFrame();
         }},
        {"component destroyed at once", [](TaskTest& t, TaskHandle&) { engine::Object::DestroyImmediate(t.runner); }},
        {"stopped by handle", [](TaskTest& t, TaskHandle& h) { t.runner->StopTask(h); }},
        {"engine destroyed", [](TaskTest& t, TaskHandle&) { t.RestartEngine(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases disable or destroy the runner, or even the engine, so each starts from fresh
        // objects.
        RestartEngine();
        SetUp();
        int destroyed = 0;
        TaskHandle handle = runner->Run([&](Runner&) { return WaitForever(destroyed); });
        RunFrames(2);
        ASSERT_TRUE(handle.IsRunning());
        ASSERT_EQ(destroyed, 0);
        c.end(*this, handle);
        // Checked without running another frame: the locals are gone by the time the action
        // returns.
        EXPECT_EQ(destroyed, 2);
        EXPECT_FALSE(handle.IsRunning());
    }
}

TEST_F(TaskTest, SecondsResumeInTheFirstFrameAtOrAfterTheTime) {
    // The expected frame is the first whose summed time reaches 1 s. Steps of 0.3 s give 0.9 after
    // three frames and 1.2 after four. At half scale a frame adds 1/90 s, hence 90 frames. A step
    // of 0.5 s is clamped to 0.3333 s, and three of those make 0.9999, so a fourth is needed.
    const struct {
        const char* name;
        double frameStep;
        double timeScale;
        int expectedFrame;
    } cases[] = {
        {"45 frames per second", 1.0 / 45.0, 1.0, 45},
        {"60 frames per second", 1.0 / 60.0, 1.0, 60},
        {"0.3 s frames overshoot to 1.2 s", 0.3, 1.0, 4},
        {"half time scale needs twice the frames", 1.0 / 45.0, 0.5, 90},
        {"frames longer than the clamp count as 0.3333 s", 0.5, 1.0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        SetUp();
        SetFrameStep(c.frameStep);
        engine::Time::SetTimeScale(static_cast<float>(c.timeScale));
        int resumedAt = -1;
        runner->Run([&](Runner&) -> Task {
            co_await engine::Seconds(1.0);
            resumedAt = engine::Time::frameCount();
        });
        // Stops one frame short to prove that the task does not resume early.
        RunFrames(c.expectedFrame - 1);
        EXPECT_EQ(resumedAt, -1);
        RunFrame();
        EXPECT_EQ(resumedAt, c.expectedFrame);
        // The tolerance covers rounding: adding 1/45 forty-five times may end slightly below 1.0.
        EXPECT_GE(engine::Time::timeAsDouble() + 1e-9, 1.0);
    }
}

TEST_F(TaskTest, RealtimeSecondsIgnoreTheTimeScale) {
    // With a scale of 0 game time stands still, so a wait in scaled seconds would not end.
    engine::Time::SetTimeScale(0.0f);
    int resumedAt = -1;
    runner->Run([&](Runner&) -> Task {
        co_await engine::RealtimeSeconds(0.5);
        resumedAt = engine::Time::frameCount();
    });
    AdvanceSeconds(0.5);
    EXPECT_EQ(resumedAt, 23);  // 23/45 s is the first frame past 0.5 s
    EXPECT_EQ(engine::Time::time(), 0.0f);
}

TEST_F(TaskTest, EachWaitResumesInItsPhase) {
    runner->Run([](Runner& r) -> Task {
        r.Note("start");
        co_await engine::NextFrame();
        r.Note("after next frame");
        co_await engine::EndOfFrame();
        r.Note("after end of frame");
        // The fixed step of this frame is already over, so this wait ends in the next frame, ahead
        // of Update.
        co_await engine::FixedStep();
        r.Note("after fixed step");
    });
    // Started between frames: the next frame is frame 1. The behaviour starts in frame 1, after its fixed step.
    RunFrame();
    EXPECT_EQ(journal, (Journal{"start", "Update", "after next frame", "LateUpdate", "OnGUI", "after end of frame"}));
    journal.clear();
    RunFrame();
    EXPECT_EQ(journal, (Journal{"FixedUpdate", "after fixed step", "Update", "LateUpdate", "OnGUI"}));
}

TEST_F(TaskTest, ConditionsAreTestedAtOnceAndThenEveryFrame) {
    bool open = false;
    int untilTests = 0;
    int steps = 0;
    runner->Run([&](Runner&) -> Task {
        co_await engine::Until([&] { return true; });
        ++steps;  // a condition that already holds does not wait
        co_await engine::Until([&] {
            ++untilTests;
            return open;
        });
        ++steps;
        co_await engine::While([&] { return open; });
        ++steps;
    });
    EXPECT_EQ(steps, 1);
    RunFrames(3);
    // One test when the wait began and one in each of the three frames.
    EXPECT_EQ(untilTests, 4);
    open = true;
    // In this frame Until lets go and While starts waiting at once, since its condition holds. The
    // step count therefore stays at 2 until open is false again.
    RunFrame();
    EXPECT_EQ(steps, 2);
    RunFrames(2);
    EXPECT_EQ(steps, 2);
    open = false;
    RunFrame();
    EXPECT_EQ(steps, 3);
}

// Takes one frame, then ends normally or throws. The guard counts in both cases, since the
// exception also unwinds the locals.
Task Child(Journal& steps, int& destroyed, bool fail) {
    Guard guard{destroyed};
    steps.push_back("child begins");
    co_await engine::NextFrame();
    if (fail) {
        throw std::runtime_error{"child failed"};
    }
    steps.push_back("child ends");
}

TEST_F(TaskTest, NestedTasksRunInsideTheAwaiterAndPassOnTheirException) {
    Journal steps;
    int destroyed = 0;
    runner->Run([&](Runner&) -> Task {
        steps.push_back("parent begins");
        co_await Child(steps, destroyed, false);
        steps.push_back("parent goes on");
        try {
            co_await Child(steps, destroyed, true);
        } catch (const std::exception& e) {
            steps.push_back(std::string{"caught "} + e.what());
        }
        co_await engine::NextFrame();
        steps.push_back("parent ends");
    });
    EXPECT_EQ(steps, (Journal{"parent begins", "child begins"}));
    // A single frame ends the first child, continues the parent and begins the second child;
    // nesting costs no extra frame.
    RunFrame();
    EXPECT_EQ(steps, (Journal{"parent begins", "child begins", "child ends", "parent goes on", "child begins"}));
    // The first of these frames throws in the second child, and the parent catches it at its
    // co_await. The second frame ends the parent.
    RunFrames(2);
    EXPECT_EQ(steps, (Journal{"parent begins", "child begins", "child ends", "parent goes on", "child begins",
                              "caught child failed", "parent ends"}));
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(log().Has("child failed")) << "an exception the parent catches is not logged";
}

TEST_F(TaskTest, StoppingAParentDestroysTheNestedTaskItAwaits) {
    Journal steps;
    int destroyed = 0;
    TaskHandle handle = runner->Run([&](Runner&) -> Task {
        Guard guard{destroyed};
        co_await Child(steps, destroyed, false);
    });
    handle.Stop();
    // One guard belongs to the parent and one to the child it was waiting for.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(steps, (Journal{"child begins"}));
}

TEST_F(TaskTest, AwaitingAHandleWaitsForThatTaskToEnd) {
    bool release = false;
    int order = 0;
    int waiterDone = 0;
    TaskHandle worker = runner->Run([&](Runner&) -> Task {
        co_await engine::Until([&] { return release; });
        order = 1;
    });
    // The handle is captured by value, so the waiter holds its own copy.
    runner->Run([&, worker](Runner&) -> Task {
        co_await worker;
        // Gives 2 only if the worker has already set order to 1; a waiter that resumed too early
        // would record 1.
        waiterDone = ++order;
    });
    RunFrames(3);
    EXPECT_EQ(waiterDone, 0);
    release = true;
    RunFrames(2);
    EXPECT_EQ(waiterDone, 2);
    EXPECT_FALSE(worker.IsRunning());
}

TEST_F(TaskTest, AThrowingTaskIsEndedAndLoggedWhileOthersGoOn) {
    int ticks = 0;
    int destroyed = 0;
    TaskHandle bad = runner->Run([&](Runner&) -> Task {
        Guard guard{destroyed};
        co_await engine::NextFrame();
        throw std::runtime_error{"sensor went away"};
    });
    TaskHandle good = runner->Run([&](Runner&) -> Task {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame();
        }
    });
    RunFrames(3);
    // An exception that no task catches ends up in the log as an error with its own text.
    EXPECT_TRUE(log().Has(engine::LogLevel::Error, "sensor went away"));
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(good.IsRunning());
    // One pass at the start and one in each of the three frames, so the failure in the first frame
    // cost this task nothing.
    EXPECT_EQ(ticks, 4);
}

TEST_F(TaskTest, ATaskMayStopItselfOrDisableItsOwner) {
    int destroyed = 0;
    int after = 0;
    // Declared ahead of the lambda that captures it by reference. Run assigns it before the first
    // frame, so it is valid when the body resumes and stops itself.
    TaskHandle self;
    self = runner->Run([&](Runner& r) -> Task {
        Guard guard{destroyed};
        co_await engine::NextFrame();
        r.StopTask(self);
        ++after;  // runs on to the next wait, like a stop from outside would not
        co_await engine::NextFrame();
        ++after;
    });
    RunFrames(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(destroyed, 1);

    runner->Run([&](Runner& r) -> Task {
        Guard guard{destroyed};
        co_await engine::NextFrame();
        // Destroys the owner while its task is running. The coroutine stays alive up to its next
        // wait and is destroyed there, so the increment below is not reached.
        engine::Object::DestroyImmediate(&r.gameObject());
        co_await engine::NextFrame();
        ++after;
    });
    RunFrames(3);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(after, 1);
}

TEST_F(TaskTest, AnInactiveOwnerCannotStartTasks) {
    object->SetActive(false);
    int ran = 0;
    TaskHandle handle = runner->Run([&](Runner&) -> Task {
        ++ran;
        co_return;
    });
    EXPECT_FALSE(handle);
    // The body does not run at all, not even up to a first wait, and the handle that comes back is
    // empty.
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(log().Has("A task cannot start: the object 'Runner' is inactive or its component is disabled"));
}

TEST_F(TaskTest, ATaskSlotRestartsInsteadOfStacking) {
    engine::TaskSlot slot;
    int destroyed = 0;
    int runs = 0;
    auto body = [&]() -> Task {
        Guard guard{destroyed};
        ++runs;
        co_await engine::Seconds(10.0);
    };
    // The coroutines refer to the captures held in this object, so it must live until the slot has
    // been stopped.
    std::function<Task()> keep = body;
    slot.Start(*runner, keep());
    // Starting again stops the task already in the slot: two runs have begun, and the first guard
    // is gone.
    slot.Start(*runner, keep());
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(slot.IsRunning());
    // No frame has run, so the ten seconds cannot have passed; the second guard dies through this
    // call.
    slot.Stop();
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(slot.IsRunning());
}

}  // namespace
