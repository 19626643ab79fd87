/*
 * Exercises loading, unloading, activating and searching scenes, using small scenes whose content
 * is made by registered builder functions. SetUp clears the static counters of Manager and
 * registers "First", which carries a persistent system, and "Menu", which carries an inactive
 * branch. A LoadScene call made between frames has taken effect when it returns, while one made
 * during a frame waits for the end of that frame. Asynchronous loads and unloads move on only as
 * the test runs frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::GameObject;
using engine::LoadSceneMode;
using engine::Scene;
using engine::SceneManager;
using Journal = std::vector<std::string>;

// A system of the first scene that must exist once however often that scene loads.
class Manager : public engine::Behaviour {
public:
    // Null until a Claim has succeeded, and null again after the engine is restarted.
    static Manager* instance() { return engine::PersistentSingleton<Manager>::instance(); }
    // Counts every Awake, duplicates included, while survivors counts the instances whose claim
    // succeeded. Both are static and outlive an engine, so SetUp has to reset them.
    static inline int awakeCount = 0;
    static inline int survivors = 0;
    int serial{0};

protected:
    void Awake() override {
        ++awakeCount;
        // Claim returns false when another instance already holds the place. The duplicate's
        // object is then destroyed, so it must leave without touching serial or survivors.
        if (!engine::PersistentSingleton<Manager>::Claim(this)) {
            return;
        }
        serial = awakeCount;
        ++survivors;
    }
};

// Has no hooks; it gives the finders a component type to look for.
class Plain : public engine::Behaviour {};

class SceneTest : public testsupport::EngineTest {
public:
    void SetUp() override {
        Manager::awakeCount = 0;
        Manager::survivors = 0;
        // The builder runs at every load of "First", so each reload makes a second "Systems" tree,
        // which the claim in Manager has to get rid of.
        SceneManager::RegisterBuilder("First", [](Scene&) {
            GameObject* systems = GameObject::Create("Systems");
            systems->AddComponent<Manager>();
            GameObject::Create("Child", systems);
            GameObject::Create("Screen")->AddComponent<Plain>();
        });
        SceneManager::RegisterBuilder("Menu", [](Scene&) {
            GameObject* canvas = GameObject::Create("Canvas");
            GameObject* panel = GameObject::Create("Panel", canvas);
            GameObject* hidden = GameObject::Create("Hidden", panel);
            // Hidden is switched off before it gets its component, so the single Plain of this
            // scene sits on an inactive object. The finder test depends on that.
            hidden->SetActive(false);
            hidden->AddComponent<Plain>();
        });
    }
};

TEST_F(SceneTest, SingleLoadsReplaceAndAdditiveLoadsAdd) {
    SceneManager::LoadScene("First");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    SceneManager::LoadScene("Menu", LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    EXPECT_NE(GameObject::Find("Canvas/Panel"), nullptr);
    // A weak reference turns false when its object is destroyed, where a plain pointer would
    // dangle and could not be tested.
    engine::WeakRef<GameObject> screen{GameObject::Find("Screen")};
    ASSERT_TRUE(screen);
    SceneManager::LoadScene("Menu");
    EXPECT_FALSE(screen);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    // The persistent system stays.
    EXPECT_NE(Manager::instance(), nullptr);
    // Persistent objects live in a scene of their own, named "DontDestroyOnLoad", and a path may
    // start with that name. The count of 1 above shows that this scene is not included in
    // sceneCount.
    EXPECT_NE(GameObject::Find("DontDestroyOnLoad/Systems/Child"), nullptr);
}

TEST_F(SceneTest, UnknownSceneNamesAreLoggedAndLoadNothing) {
    SceneManager::LoadScene("First");
    SceneManager::LoadScene("Nowhere");
    auto op = SceneManager::LoadSceneAsync("Nowhere", LoadSceneMode::Additive);
    RunFrames(3);
    // One message for each attempt, the direct one and the asynchronous one.
    EXPECT_EQ(log().Count("Scene 'Nowhere' cannot be loaded: no scene of that name is registered"), 2);
    EXPECT_TRUE(
        log().Has(engine::LogLevel::Error, "Scene 'Nowhere' cannot be loaded: no scene of that name is registered"));
    // A failed operation also counts as done, so code that waits for isDone does not wait forever.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
}

TEST_F(SceneTest, AHeldActivationStopsProgressAtNinetyPercent) {
    SceneManager::LoadScene("First");
    auto op = SceneManager::LoadSceneAsync("Menu");
    // Has to be set before the frames run, because the load would otherwise activate the scene by
    // itself.
    op->allowSceneActivation = false;
    int completed = 0;
    op->completed.Add([&](engine::AsyncOperation& o) {
        ++completed;
        EXPECT_TRUE(o.isDone());
    });
    EXPECT_EQ(op->progress(), 0.0f);
    // One frame takes the progress from 0 to 0.9, where it stays for as long as activation is held
    // back.
    RunFrame();
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    RunFrames(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    // Until activation the new scene cannot be found by name, and "First" is still loaded.
    EXPECT_EQ(SceneManager::GetSceneByName("Menu"), nullptr);
    op->allowSceneActivation = true;
    // Activation happens in the next frame, not in the assignment above. The completed event fires
    // once, with the operation already done.
    RunFrame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_EQ(SceneManager::GetSceneByName("First"), nullptr);
}

TEST_F(SceneTest, AnAsyncLoadTakesAtLeastOneFrameAndReportsTheScene) {
    Journal events;
    SceneManager::sceneLoaded().Add([&](Scene& s, LoadSceneMode m) {
        events.push_back("loaded " + s.name() + (m == LoadSceneMode::Single ? " single" : " additive"));
    });
    SceneManager::sceneUnloaded().Add([&](Scene& s) { events.push_back("unloaded " + s.name()); });
    SceneManager::LoadScene("First");
    auto op = SceneManager::LoadSceneAsync("Menu", LoadSceneMode::Additive);
    EXPECT_FALSE(op->isDone());
    // The first frame brings the load up to activation, the second activates it.
    RunFrame();
    EXPECT_FALSE(op->isDone());
    RunFrame();
    EXPECT_TRUE(op->isDone());
    auto unload = SceneManager::UnloadSceneAsync("Menu");
    RunFrame();
    EXPECT_TRUE(unload->isDone());
    // The start-up scene is a scene like the others.
    EXPECT_EQ(events, (Journal{"unloaded Untitled", "loaded First single", "loaded Menu additive", "unloaded Menu"}));

    // Neither the last loaded scene nor the persistent one can be unloaded.
    auto last = SceneManager::UnloadSceneAsync("First");
    auto persistent = SceneManager::UnloadSceneAsync(*SceneManager::GetSceneByName("DontDestroyOnLoad"));
    // Both refusals show up after a frame, as failed operations. "First" is the last ordinary
    // scene at this point, because "Menu" was unloaded above.
    RunFrame();
    EXPECT_TRUE(last->failed());
    EXPECT_TRUE(persistent->failed());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    EXPECT_NE(Manager::instance(), nullptr);
}

TEST_F(SceneTest, ALoadRequestedDuringAFrameHappensAtItsEnd) {
    struct Switcher : engine::Behaviour {
        bool done{false};
        void Update() override {
            if (!done) {
                // Set before the request so that later frames do not ask again.
                done = true;
                SceneManager::LoadScene("Menu");
                // The old scene must still be active right after the call: replacing it here would
                // destroy this component in the middle of its own Update.
                EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
            }
        }
    };
    SceneManager::LoadScene("First");
    GameObject::Find("Screen")->AddComponent<Switcher>();
    RunFrame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
}

TEST_F(SceneTest, ThePersistentSingletonKeepsOneInstanceAcrossReloadsOfTheFirstScene) {
    SceneManager::LoadScene("First");
    Manager* first = Manager::instance();
    ASSERT_NE(first, nullptr);
    // Three reloads after the first load give 1 + 3 = 4 awakenings, but only the first instance
    // survives.
    for (int i = 0; i < 3; ++i) {
        SceneManager::LoadScene("First");
        RunFrame();
    }
    EXPECT_EQ(Manager::instance(), first);
    EXPECT_EQ(Manager::awakeCount, 4);
    EXPECT_EQ(Manager::survivors, 1);
    EXPECT_EQ(engine::FindObjectsOfType<Manager>().size(), 1u);
    // The duplicate destroyed its whole object, children included: one "Systems" tree remains.
    int systems = 0;
    // The roots of the persistent scene are included, and that is where the remaining tree is
    // found.
    for (GameObject* root : Scene::AllLoadedRootObjects()) {
        systems += root->name() == "Systems" ? 1 : 0;
    }
    EXPECT_EQ(systems, 1);
    EXPECT_EQ(SceneManager::GetSceneByName("DontDestroyOnLoad")->rootCount(), 1);

    // A new engine starts without an instance.
    RestartEngine();
    // A pointer kept from the old engine would refer to a destroyed component.
    EXPECT_EQ(Manager::instance(), nullptr);
}

// A persistent parent that carries persistent systems below it, as the first scene of the app does.
class SystemsParent : public engine::Behaviour {
protected:
    // The result can be ignored, as nothing follows that a duplicate would have to skip.
    void Awake() override { engine::PersistentSingleton<SystemsParent>::Claim(this); }
};

TEST_F(SceneTest, SystemsUnderAPersistentParentExistOnce) {
    // Manager claims its place although it sits below a parent that is already persistent. That
    // must neither move it out from under the parent nor log a complaint. "Start" is an ordinary
    // root and goes away with its scene.
    SceneManager::RegisterBuilder("Boot", [](Scene&) {
        GameObject* parent = GameObject::Create("PersistentSystemsParent");
        parent->AddComponent<SystemsParent>();
        GameObject::Create("Manager", parent)->AddComponent<Manager>();
        GameObject::Create("Start");
    });
    SceneManager::LoadScene("Boot");
    SceneManager::LoadScene("Boot");
    SceneManager::LoadScene("Menu");
    EXPECT_EQ(engine::FindObjectsOfType<Manager>().size(), 1u);
    EXPECT_EQ(Manager::survivors, 1);
    // The second scene's duplicate parent went with its child before the child woke.
    EXPECT_EQ(Manager::awakeCount, 1);
    EXPECT_NE(GameObject::Find("DontDestroyOnLoad/PersistentSystemsParent/Manager"), nullptr);
    EXPECT_EQ(GameObject::Find("Start"), nullptr);
    EXPECT_FALSE(log().HasFragment("DontDestroyOnLoad"));
}

TEST_F(SceneTest, TheActiveSceneReceivesNewRootsAndObjectsCanMoveBetweenScenes) {
    SceneManager::LoadScene("First");
    SceneManager::LoadScene("Menu", LoadSceneMode::Additive);
    Scene& menu = *SceneManager::GetSceneByName("Menu");
    Journal changes;
    // The previous scene is passed as a pointer and may be null, while the new one is a reference.
    SceneManager::activeSceneChanged().Add(
        [&](Scene* from, Scene& to) { changes.push_back((from != nullptr ? from->name() : "") + " -> " + to.name()); });
    EXPECT_TRUE(SceneManager::SetActiveScene(menu));
    EXPECT_EQ(&GameObject::Create("New")->scene(), &menu);
    GameObject* screen = GameObject::Find("Screen");
    // Screen came from "First" but belongs to "Menu" from here on, so it disappears when "Menu" is
    // unloaded below.
    SceneManager::MoveGameObjectToScene(*screen, menu);
    EXPECT_EQ(&screen->scene(), &menu);
    EXPECT_NE(GameObject::Find("Menu/Screen"), nullptr);
    // The persistent scene cannot become active, so new roots never land in it by default.
    EXPECT_FALSE(SceneManager::SetActiveScene(*SceneManager::GetSceneByName("DontDestroyOnLoad")));
    // Unloading the active scene makes the first loaded one active.
    SceneManager::UnloadSceneAsync(menu);
    RunFrame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    EXPECT_EQ(GameObject::Find("Screen"), nullptr);
    EXPECT_EQ(changes, (Journal{"First -> Menu", "Menu -> First"}));
}

TEST_F(SceneTest, FindersSeeInactiveObjectsOnlyWhenAsked) {
    SceneManager::LoadScene("Menu");
    EXPECT_EQ(GameObject::Find("Canvas/Panel/Hidden"), nullptr);
    EXPECT_NE(GameObject::Find("Canvas/Panel/Hidden", true), nullptr);
    EXPECT_NE(GameObject::Find("Menu/Canvas/Panel/Hidden", true), nullptr);
    // A leading scene name has to match: Canvas exists, but not in a scene called "Other".
    EXPECT_EQ(GameObject::Find("Other/Canvas", true), nullptr);
    // A bare name also finds an object that is not a root.
    EXPECT_NE(GameObject::Find("Panel"), nullptr);
    // FindChild takes a path relative to its object and, unlike Find, returns inactive children
    // without being asked.
    EXPECT_EQ(GameObject::Find("Canvas")->FindChild("Panel/Hidden")->name(), "Hidden");
    EXPECT_TRUE(engine::FindObjectsOfType<Plain>().empty());
    EXPECT_EQ(engine::FindObjectsOfType<Plain>(true).size(), 1u);
    EXPECT_EQ(engine::FindObjectOfType<Plain>(), nullptr);
    EXPECT_NE(engine::FindObjectOfType<Plain>(true), nullptr);
}

}  // namespace
