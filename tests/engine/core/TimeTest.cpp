/*
 * Checks Time readings, fixed steps, frame hooks and application state while the test itself moves
 * the clock. A test picks the step per frame with SetFrameStep, or advances the clock by hand,
 * runs frames through the fixture, and then reads Time or what a small Behaviour recorded. The
 * probes write to vectors, so step counts and call order are compared as a whole. The last test
 * needs no engine and works on environment variables instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FrameHook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Time;

// Notes the times it sees in FixedUpdate and Update.
class TimeProbe : public engine::Behaviour {
public:
    std::vector<float> fixedDeltas;
    std::vector<float> fixedTimes;
    int fixedThisFrame{0};
    std::vector<int> fixedPerFrame;

protected:
    // A frame may hold several fixed steps, and in here Time gives the step's own delta and time,
    // not the frame's.
    void FixedUpdate() override {
        fixedDeltas.push_back(Time::deltaTime());
        fixedTimes.push_back(Time::time());
        ++fixedThisFrame;
    }
    // Closes the count for this frame. It relies on a frame's fixed steps running before its
    // Update.
    void Update() override {
        fixedPerFrame.push_back(fixedThisFrame);
        fixedThisFrame = 0;
    }
};

using TimeTest = testsupport::EngineTest;

TEST_F(TimeTest, FrameTimesAreClampedAndScaled) {
    // delta is clamped and scaled, unscaledDelta is neither: the 2 s stall gives 0.3333 and 2.0.
    const struct {
        const char* name;
        double step;
        float scale;
        float delta;
        float unscaledDelta;
    } cases[] = {
        {"a normal frame", 1.0 / 45.0, 1.0f, 1.0f / 45.0f, 1.0f / 45.0f},
        {"a stall counts as the maximum frame time", 2.0, 1.0f, 0.3333f, 2.0f},
        {"half speed", 0.1, 0.5f, 0.05f, 0.1f},
        {"paused time", 0.1, 0.0f, 0.0f, 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Frame count and time start from zero again for each row; otherwise the sums below would
        // include the rows before.
        RestartEngine();
        SetFrameStep(c.step);
        Time::SetTimeScale(c.scale);
        RunFrames(2);
        EXPECT_NEAR(Time::deltaTime(), c.delta, 1e-6f);
        EXPECT_NEAR(Time::unscaledDeltaTime(), c.unscaledDelta, 1e-6f);
        // Game time adds up the scaled deltas while real time adds the raw steps: at half speed,
        // two frames give 0.1 s and 0.2 s.
        EXPECT_NEAR(Time::time(), 2 * c.delta, 1e-5f);
        EXPECT_NEAR(Time::realtimeSinceStartup(), 2 * c.step, 1e-5f);
        EXPECT_EQ(Time::frameCount(), 2);
    }
}

TEST_F(TimeTest, AClockWithoutAFrameStepMovesOnlyWhenAdvanced) {
    SetFrameStep(0.0);
    RunFrames(3);
    EXPECT_EQ(Time::timeAsDouble(), 0.0);
    AdvanceSeconds(0.25);  // the whole span, then one frame
    EXPECT_EQ(Time::frameCount(), 4);
    EXPECT_NEAR(Time::deltaTime(), 0.25f, 1e-6f);
    // Moves the clock without running a frame; the next frame then picks up the span, 0.25 + 0.1 =
    // 0.35 s.
    clock().Advance(0.1);
    RunFrame();
    EXPECT_NEAR(Time::timeAsDouble(), 0.35, 1e-9);
}

TEST_F(TimeTest, FixedStepsCatchUpWithTheFrameTime) {
    auto* probe = engine::GameObject::Create("Probe")->AddComponent<TimeProbe>();
    RunFrame();  // starts the probe
    probe->fixedPerFrame.clear();
    SetFrameStep(0.05);
    // The frames end at 0.0722, 0.1222, 0.1722 and 0.2222 s, so they take steps 0.04 to 0.06, 0.08
    // to 0.12, 0.14 to 0.16 and 0.18 to 0.22.
    RunFrames(4);
    // 0.0222 + 4 * 0.05 = 0.2222 s: fixed steps at 0.04 ... 0.22, 2 or 3 per frame.
    EXPECT_EQ(probe->fixedPerFrame, (std::vector<int>{2, 3, 2, 3}));
    for (float d : probe->fixedDeltas) {
        EXPECT_FLOAT_EQ(d, 0.02f);
    }
    EXPECT_NEAR(probe->fixedTimes.back(), 0.22f, 1e-5f);

    // A long stall is capped by the maximum frame time: from 0.2222 s to 0.5555 s, steps 0.24 ... 0.54.
    probe->fixedPerFrame.clear();
    SetFrameStep(5.0);
    RunFrame();
    // (0.54 - 0.24) / 0.02 + 1 = 16 steps; the next one, at 0.56, lies past the end of the frame
    // at 0.5555 s.
    EXPECT_EQ(probe->fixedPerFrame, (std::vector<int>{16}));
}

TEST_F(TimeTest, TheWallClockIsInjectedAndFollowsTheVirtualClock) {
    using namespace std::chrono;
    const auto start = Time::UtcNow();
    EXPECT_EQ(duration_cast<seconds>(start.time_since_epoch()).count(), 1741944413);
    wallClock().SetUtcOffsetMinutes(120);
    EXPECT_EQ(Time::LocalNow() - Time::UtcNow(), minutes{120});
    EXPECT_EQ(Time::UtcOffsetMinutes(), 120);
    AdvanceSeconds(1.0);
    EXPECT_NEAR(duration<double>(Time::UtcNow() - start).count(), 1.0, 1e-6);
}

TEST_F(TimeTest, HooksRunAtTheirPlaceInTheFrame) {
    std::vector<std::string> order;
    struct Probe : engine::Behaviour {
        // Must be set before the first frame, since Start already writes through it.
        std::vector<std::string>* order{nullptr};
        void Start() override { order->push_back("Start"); }
        void Update() override { order->push_back("Update"); }
        void LateUpdate() override { order->push_back("LateUpdate"); }
        void OnGUI() override { order->push_back("OnGUI"); }
    };
    engine::GameObject::Create("P")->AddComponent<Probe>()->order = &order;
    for (auto [hook, name] :
         {std::pair{engine::FrameHook::FrameStart, "FrameStart"},
          std::pair{engine::FrameHook::InputEvents, "InputEvents"}, std::pair{engine::FrameHook::Layout, "Layout"},
          std::pair{engine::FrameHook::Draw, "Draw"}, std::pair{engine::FrameHook::FrameEnd, "FrameEnd"}}) {
        // The hook owns a copy of the name, because the loop's bindings are gone by the time
        // RunFrame calls it.
        engine().AddFrameHook(hook, [&order, name = std::string{name}] { order.push_back(name); });
    }
    auto removed = engine().AddFrameHook(engine::FrameHook::Draw, [&] { order.push_back("removed"); });
    engine().RemoveFrameHook(removed);
    RunFrame();
    // Start runs in the component's first frame, after the input hook and just before Update;
    // OnGUI comes after the Draw hook.
    EXPECT_EQ(order, (std::vector<std::string>{"FrameStart", "InputEvents", "Start", "Update", "LateUpdate", "Layout",
                                               "Draw", "OnGUI", "FrameEnd"}));
}

TEST_F(TimeTest, ApplicationSettingsAndHostNotifications) {
    EXPECT_EQ(engine::Application::persistentDataPath(), dataDir().string());
    engine::Application::SetTargetFrameRate(45);
    engine::Application::SetVSyncCount(0);
    EXPECT_EQ(engine::Application::targetFrameRate(), 45);
    EXPECT_EQ(engine::Application::vSyncCount(), 0);
    EXPECT_TRUE(engine::Application::isPlaying());
    EXPECT_FALSE(engine::Application::quitRequested());
    engine::Application::Quit();
    EXPECT_TRUE(engine::Application::quitRequested());

    std::vector<std::string> seen;
    struct Host : engine::Behaviour {
        std::vector<std::string>* seen{nullptr};
        void OnApplicationPause(bool p) override { seen->push_back(p ? "pause" : "resume"); }
        void OnApplicationFocus(bool f) override { seen->push_back(f ? "focus" : "blur"); }
        void OnApplicationQuit() override { seen->push_back("quit"); }
    };
    engine::GameObject::Create("H")->AddComponent<Host>()->seen = &seen;
    // No frame runs in this test: the engine calls the component directly from SetPaused,
    // SetFocused and Quit.
    engine().SetPaused(true);
    EXPECT_TRUE(engine::Application::isPaused());
    engine().SetPaused(false);
    engine().SetFocused(false);
    EXPECT_FALSE(engine::Application::isFocused());
    engine().Quit();
    EXPECT_EQ(seen, (std::vector<std::string>{"pause", "resume", "blur", "quit"}));
}

TEST(ApplicationStateTest, DefaultFoldersComeFromTheEnvironment) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // Copied before the first setenv, which may invalidate the pointer from getenv. Afterwards
    // savedXdg only tells whether the variable was set, so that an unset one is unset again rather
    // than left empty.
    const std::string xdg = savedXdg != nullptr ? savedXdg : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(engine::ApplicationState::DefaultPersistentDataPath(), std::filesystem::path{"/tmp/xdg-test/kelvara"});
    // A relative path does not count, so the result falls back to the folder under .local/share.
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(engine::ApplicationState::DefaultPersistentDataPath().filename(), "kelvara");
    EXPECT_NE(engine::ApplicationState::DefaultPersistentDataPath().string().find(".local/share/kelvara"),
              std::string::npos);
    if (savedXdg != nullptr) {
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    setenv("KELVARA_ASSETS_DIR", "/opt/assets", 1);
    EXPECT_EQ(engine::ApplicationState::DefaultAssetsPath(), std::filesystem::path{"/opt/assets"});
    unsetenv("KELVARA_ASSETS_DIR");
    EXPECT_TRUE(std::filesystem::is_directory(engine::ApplicationState::DefaultAssetsPath()));
}

}  // namespace
