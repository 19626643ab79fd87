/*
 * Measures two ways of changing scenes against the engine's clock. SceneLoader adds scenes beneath
 * an overlay, runs requests one after another and raises an event at the end, while
 * LoadingScreenManager passes through a scene of its own that shows a progress label. The fixture
 * registers small builders for the scenes, and the tests step frames and note when something
 * changes. Since a change is noticed at a frame boundary, times are compared with a tolerance of a
 * few frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "tests/support/EventSpy.h"
#include "tests/ui/UITest.h"
#include "ui/LoadingScreenManager.h"
#include "ui/SceneLoader.h"
#include "ui/UIBuild.h"

namespace {

using testsupport::EventSpy;

// A first scene with the scene loader and its overlay, a "Splash" scene, a "Dashboard" scene and the
// "LoadingScreen" scene, as the app registers them.
class SceneLoadingTest : public uitest::UITest {
protected:
    SceneLoadingTest() {
        engine::SceneManager::RegisterBuilder("Splash",
                                              [](engine::Scene&) { engine::GameObject::Create("SplashRoot"); });
        engine::SceneManager::RegisterBuilder("Dashboard",
                                              [](engine::Scene&) { engine::GameObject::Create("DashboardRoot"); });
        engine::SceneManager::RegisterBuilder(std::string{LoadingScreenManager::kSceneName},
                                              [](engine::Scene& scene) { UIBuild::BuildLoadingScreen(scene); });
    }

    SceneLoader& MakeLoader() {
        engine::WeakRef<SceneLoader> made;
        {
            const engine::BuildScope build;
            // Kept in a weak reference so that the loader can be handed out after the build scope
            // has closed.
            made = &UIBuild::BuildSceneLoader(canvas());
        }
        return *made;
    }
    static bool Overlay(SceneLoader& loader) { return loader.loadingScreen->gameObject().activeSelf(); }
    static std::string Label() {
        auto* text{engine::GameObject::Find("LoadingCanvas/ProgressText")};
        // A placeholder instead of a null access: if the loading screen is missing, the label
        // lists below show it as a mismatch.
        return text != nullptr ? text->GetComponent<engine::Text>()->text() : std::string{"(no loading screen)"};
    }
};

TEST_F(SceneLoadingTest, TheFirstFrameLoadsSplashBehindTheOverlayForAtLeastTwoSeconds) {
    SceneLoader& loader{MakeLoader()};
    // A local declared after the loader, so it unsubscribes before the fixture is taken down.
    EventSpy<> loaded{loader.e_OnLevelLoaded};
    RunFrame();
    EXPECT_EQ(SceneLoader::instance(), &loader);
    EXPECT_TRUE(loader.IsLoading());
    EXPECT_TRUE(Overlay(loader));
    EXPECT_EQ(loader.CurrentActiveScene(), SceneLoader::SCENE::Splash);
    AdvanceSeconds(0.3);
    ASSERT_NE(engine::SceneManager::GetSceneByName("Splash"), nullptr) << "added to the first scene";
    EXPECT_TRUE(loader.scenesLoading.front()->isDone());
    // The loader asks for Splash by itself in the first frame, so the two seconds are counted from
    // the end of one frame and not from 0.
    const double requestedAt{kFrame};
    // This flag drops when the hide is ordered, which is earlier than the overlay object going
    // inactive. The difference between the two is the hide duration measured below.
    const double hideAt{TimeWhen([&] { return !loader.loadingScreen->lastSetActiveCommandCalled; })};
    EXPECT_NEAR(hideAt - requestedAt, 2.0, 1.5 * kFrame) << "up for two seconds";
    EXPECT_FALSE(loaded.called()) << "the overlay goes first";
    const double loadedAt{TimeWhen([&] { return loaded.called(); })};
    EXPECT_NEAR(loadedAt - hideAt, 0.125, 1.5 * kFrame) << "then the overlay's hide duration";
    EXPECT_FALSE(Overlay(loader));
    EXPECT_FALSE(loader.IsLoading());
    EXPECT_EQ(loader.PreviousScene(), SceneLoader::SCENE::None);
    // The test's first scene and Splash, which was added to it instead of replacing it.
    EXPECT_EQ(engine::SceneManager::sceneCount(), 2);
}

TEST_F(SceneLoadingTest, WithoutTheOverlayTheEventComesWithoutAHideWait) {
    SceneLoader& loader{MakeLoader()};
    EventSpy<> loaded{loader.e_OnLevelLoaded};
    RunFrame();
    // Lets the automatic first load finish, so that the request below is the only one measured.
    TimeWhen([&] { return loaded.called(); });
    // Without this the earlier call would satisfy the wait at once, and end would equal start.
    loaded.Clear();
    const double start{engine::Time::timeAsDouble()};
    loader.LoadScene(SceneLoader::SCENE::Splash, SceneLoader::SCENE::Splash, false);
    const double end{TimeWhen([&] { return loaded.called(); })};
    EXPECT_FALSE(Overlay(loader));
    // 2.0 and not 2.125 seconds: with no overlay there is no hide duration to wait for.
    EXPECT_NEAR(end - start, 2.0, 1.5 * kFrame);
    EXPECT_EQ(loader.PreviousScene(), SceneLoader::SCENE::Splash);
}

TEST_F(SceneLoadingTest, ASecondRequestWaitsForTheRunningOne) {
    SceneLoader& loader{MakeLoader()};
    std::vector<double> loadedAt;
    loader.e_OnLevelLoaded.Add([&] { loadedAt.push_back(engine::Time::timeAsDouble()); });
    RunFrame();
    // The first load is still within its two seconds here, so the next request has to queue.
    AdvanceSeconds(0.5);
    loader.LoadScene(SceneLoader::SCENE::Splash, SceneLoader::SCENE::None, true);
    EXPECT_EQ(loader.queuedRequests(), 1);
    EXPECT_EQ(engine::SceneManager::sceneCount(), 2) << "nothing of the second load has started";
    TimeWhen([&] { return loadedAt.size() == 2; }, 10.0);
    ASSERT_EQ(loadedAt.size(), 2U);
    // A full run takes 2.125 seconds. Had the two overlapped, the gap would be shorter, by about
    // the half second between the requests if they ran side by side.
    EXPECT_NEAR(loadedAt[1] - loadedAt[0], 2.0 + 0.125, 3 * kFrame) << "the second ran whole after the first";
    // The same scene is added a second time, next to the first scene and the earlier Splash.
    EXPECT_EQ(engine::SceneManager::sceneCount(), 3);
    EXPECT_FALSE(Overlay(loader));
}

TEST_F(SceneLoadingTest, TheLoadingScreenCountsToAHundredAndHandsOverToTheTarget) {
    engine::SceneManager::LoadScene("Splash");
    LoadingScreenManager::LoadScene("Dashboard", "");
    EXPECT_EQ(engine::Application::backgroundLoadingPriority(), engine::ThreadPriority::High);
    std::vector<std::string> labels;
    // Negative means that the moment has not come yet; the loop below also uses this as its stop
    // condition.
    double hundredAt{-1.0};
    double replacedAt{-1.0};
    RunFrame();
    // The limit of five seconds turns a load that never ends into failed checks instead of an
    // endless loop.
    while (engine::Time::timeAsDouble() < 5.0 && replacedAt < 0.0) {
        const std::string label{Label()};
        // A label is stored only when it differs from the last one, so the list holds the sequence
        // of labels and not one entry per frame.
        if (labels.empty() || labels.back() != label) {
            labels.push_back(label);
            if (label == "Loading... 100%") {
                hundredAt = engine::Time::timeAsDouble();
            }
        }
        RunFrame();
        if (engine::SceneManager::GetSceneByName("Dashboard") != nullptr) {
            replacedAt = engine::Time::timeAsDouble();
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Loading... 0%", "Loading... 100%"}));
    EXPECT_NE(engine::SceneManager::GetSceneByName("Dashboard"), nullptr);
    EXPECT_EQ(engine::SceneManager::GetSceneByName("LoadingScreen"), nullptr) << "replaced by the target";
    EXPECT_EQ(engine::SceneManager::GetSceneByName("Splash"), nullptr);
    // The full label stays up for three quarters of a second before the target takes over.
    EXPECT_NEAR(replacedAt - hundredAt, 0.75, 3 * kFrame);
    // The priority was raised for the load and has to be lowered again, since it is a setting of
    // the whole application.
    EXPECT_EQ(engine::Application::backgroundLoadingPriority(), engine::ThreadPriority::Normal);
}

TEST_F(SceneLoadingTest, AnAdditiveTargetShowsItsProgressAndTheLoadingSceneLeaves) {
    // Registered under the same name as in the fixture, so this builder is used instead. It sets
    // the mode right after the screen is built, before the manager starts its load.
    engine::SceneManager::RegisterBuilder(std::string{LoadingScreenManager::kSceneName}, [](engine::Scene& scene) {
        UIBuild::BuildLoadingScreen(scene);
        engine::GameObject::Find("LoadingCanvas")->GetComponent<LoadingScreenManager>()->loadSceneMode =
            engine::LoadSceneMode::Additive;
    });
    LoadingScreenManager::LoadScene("Dashboard", "Preparing");
    RunFrame();
    std::vector<std::string> labels;
    // At most 200 frames, so a loading scene that never leaves ends in a failed check below.
    for (int i{0}; i < 200 && engine::SceneManager::GetSceneByName("LoadingScreen") != nullptr; ++i) {
        const std::string label{Label()};
        if (labels.empty() || labels.back() != label) {
            labels.push_back(label);
        }
        RunFrame();
    }
    // The match is exact, down to the two spaces before 90%. Unlike the replacing load above, this
    // one shows a step between 0 and 100.
    EXPECT_EQ(labels, (std::vector<std::string>{"Preparing 0%", "Preparing  90%", "Preparing 100%"}));
    EXPECT_NE(engine::SceneManager::GetSceneByName("Dashboard"), nullptr);
    EXPECT_EQ(engine::SceneManager::GetSceneByName("LoadingScreen"), nullptr);
}

}  // namespace
