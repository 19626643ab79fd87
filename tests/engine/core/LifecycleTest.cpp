/*
 * Checks which lifecycle hooks a component gets, and in which order, as objects are activated,
 * moved, enabled and destroyed. Recorder components write "label.hook" entries into a journal, and
 * each test compares the whole journal, so a missing, extra or misplaced call fails. A table
 * covers the activation changes, with a fresh engine after each case. Separate tests cover the
 * frame order, a late Start, BuildScope and changes made in the middle of the update walk.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/EngineTest.h"

namespace {

using coretest::LifeRecorder;
using coretest::Recorder;
using engine::GameObject;
using Journal = std::vector<std::string>;

class LifecycleTest : public testsupport::EngineTest {
protected:
    Journal journal;
};

TEST_F(LifecycleTest, HooksRunInTheDocumentedOrder) {
    // 1/45 s frames and 0.02 s fixed steps: the first frame owes one fixed step, which a component that has not
    // started yet does not get.
    GameObject* go = GameObject::Create("A");
    // The object is active, so Awake and OnEnable run inside AddComponent, before any frame.
    go->AddComponent<Recorder>(journal, "A");
    EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable"}));
    journal.clear();
    RunFrame();
    EXPECT_EQ(journal, (Journal{"A.Start", "A.Update", "A.LateUpdate", "A.OnGUI"}));
    journal.clear();
    // The clock now reaches 2/45 s, about 0.044 s, which passes the fixed step at 0.04 s. The
    // component has started, so it gets that step, ahead of Update.
    RunFrame();
    EXPECT_EQ(journal, (Journal{"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnGUI"}));
}

struct LifecycleCase {
    const char* name;
    // Builds the objects, records, then acts; the journal is compared after `act`.
    std::function<void(Journal&, testsupport::EngineTest&)> act;
    // Must match in full. An entry "--" is written by the case itself and marks a moment between
    // two actions, which shows on which side of it a hook ran.
    Journal expected;
};

TEST_F(LifecycleTest, TableOfActivationChanges) {
    const LifecycleCase cases[] = {
        {"created on an inactive object: nothing until activation",
         [](Journal& j, testsupport::EngineTest&) {
             GameObject* go = GameObject::Create("A");
             // Must come before AddComponent, which would otherwise wake the recorder at once.
             go->SetActive(false);
             go->AddComponent<LifeRecorder>(j, "A");
             j.push_back("--");
             go->SetActive(true);
         },
         {"--", "A.Awake", "A.OnEnable"}},
        {"a disabled component still wakes, and enables later",
         [](Journal& j, testsupport::EngineTest&) {
             GameObject* go = GameObject::Create("A");
             go->SetActive(false);
             auto* r = go->AddComponent<LifeRecorder>(j, "A");
             // The object's activation alone brings Awake, while OnEnable also needs the
             // component's own switch.
             r->SetEnabled(false);
             go->SetActive(true);
             j.push_back("--");
             r->SetEnabled(true);
         },
         {"A.Awake", "--", "A.OnEnable"}},
        {"deactivating an ancestor disables the whole subtree, parents first",
         [](Journal& j, testsupport::EngineTest&) {
             GameObject* root = GameObject::Create("Root");
             GameObject* child = GameObject::Create("Child", root);
             GameObject* grandchild = GameObject::Create("Grand", child);
             root->AddComponent<LifeRecorder>(j, "Root");
             grandchild->AddComponent<LifeRecorder>(j, "Grand");
             // Drops the Awake and OnEnable entries of the setup, so that only the effects of the
             // next call are compared.
             j.clear();
             root->SetActive(false);
             // The object's own flag stays set while the flag seen through the hierarchy drops.
             // This difference is what lets the subtree come back when the root is activated
             // again.
             EXPECT_FALSE(grandchild->activeInHierarchy());
             EXPECT_TRUE(grandchild->activeSelf());
         },
         {"Root.OnDisable", "Grand.OnDisable"}},
        {"re-activation enables again without a second Awake",
         [](Journal& j, testsupport::EngineTest&) {
             GameObject* root = GameObject::Create("Root");
             GameObject* child = GameObject::Create("Child", root);
             // Wakes here, while the tree is active; that entry is cleared below, so a second
             // Awake would show up in the comparison.
             child->AddComponent<LifeRecorder>(j, "Child");
             root->SetActive(false);
             j.clear();
             root->SetActive(true);
         },
         {"Child.OnEnable"}},
        {"a child that is itself inactive stays asleep when its parent activates",
         [](Journal& j, testsupport::EngineTest&) {
             GameObject* root = GameObject::Create("Root");
             root->SetActive(false);
             GameObject* child = GameObject::Create("Child", root);
             // The child's own flag holds it back, so activating the root has to leave the journal
             // empty up to the marker.
             child->SetActive(false);
             child->AddComponent<LifeRecorder>(j, "Child");
             root->SetActive(true);
             j.push_back("--");
             child->SetActive(true);
         },
         {"--", "Child.Awake", "Child.OnEnable"}},
        {"moving under an inactive parent disables",
         [](Journal& j, testsupport::EngineTest&) {
             GameObject* hidden = GameObject::Create("Hidden");
             hidden->SetActive(false);
             GameObject* go = GameObject::Create("A");
             go->AddComponent<LifeRecorder>(j, "A");
             j.clear();
             // The object's own flag does not change. Its state follows the new parent, and
             // returning to the top level enables it again.
             go->SetParent(hidden);
             j.push_back("--");
             go->SetParent(nullptr);
         },
         {"A.OnDisable", "--", "A.OnEnable"}},
        {"DestroyImmediate runs OnDisable and OnDestroy at once",
         [](Journal& j, testsupport::EngineTest&) {
             GameObject* go = GameObject::Create("A");
             go->AddComponent<LifeRecorder>(j, "A");
             j.clear();
             engine::WeakRef<GameObject> ref{go};
             engine::Object::DestroyImmediate(go);
             EXPECT_FALSE(ref);
             // Written after the call returns, so both hooks must have run inside DestroyImmediate
             // and not at the end of a frame.
             j.push_back("--");
         },
         {"A.OnDisable", "A.OnDestroy", "--"}},
        {"Destroy waits for the end of the frame",
         [](Journal& j, testsupport::EngineTest& t) {
             GameObject* go = GameObject::Create("A");
             go->AddComponent<Recorder>(j, "A");
             // Lets the component start first, so that the compared frame is an ordinary one with
             // a fixed step and no Start entry.
             t.engine().RunFrame();
             j.clear();
             engine::WeakRef<GameObject> ref{go};
             engine::Object::Destroy(go);
             EXPECT_TRUE(ref);
             // The object is already marked but still gets its full frame; OnDisable and OnDestroy
             // follow after OnGUI.
             t.engine().RunFrame();
             EXPECT_FALSE(ref);
         },
         {"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnGUI", "A.OnDisable", "A.OnDestroy"}},
        {"a component that never woke gets no OnDestroy",
         [](Journal& j, testsupport::EngineTest&) {
             GameObject* go = GameObject::Create("A");
             go->SetActive(false);
             go->AddComponent<LifeRecorder>(j, "A");
             // There was no Awake, so neither OnDisable nor OnDestroy is due, and the marker
             // stands alone.
             engine::Object::DestroyImmediate(go);
             j.push_back("--");
         },
         {"--"}},
        {"destroying one component leaves its object and siblings",
         [](Journal& j, testsupport::EngineTest&) {
             GameObject* go = GameObject::Create("A");
             auto* first = go->AddComponent<LifeRecorder>(j, "First");
             go->AddComponent<LifeRecorder>(j, "Second");
             j.clear();
             // Takes a component instead of an object, so the object and its second recorder stay
             // and the latter gets no hook.
             engine::Object::DestroyImmediate(first);
             EXPECT_EQ(go->componentCount(), 1);
             EXPECT_EQ(go->GetComponent<LifeRecorder>()->label(), "Second");
         },
         {"First.OnDisable", "First.OnDestroy"}},
        {"inside a BuildScope components wake when it ends, in creation order",
         [](Journal& j, testsupport::EngineTest&) {
             // Lives until the lambda returns, which is after the marker is written. The recorders
             // therefore wake behind it, although both objects are active from the start. A gets
             // both of its hooks before B gets its first.
             engine::BuildScope scope;
             GameObject* a = GameObject::Create("A");
             a->AddComponent<LifeRecorder>(j, "A");
             GameObject* b = GameObject::Create("B", a);
             b->AddComponent<LifeRecorder>(j, "B");
             j.push_back("--");
         },
         {"--", "A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}},
    };
    // The journal is local to each case, so entries from one case cannot reach the next
    // comparison.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Journal j;
        c.act(j, *this);
        EXPECT_EQ(j, c.expected);
        // A fresh engine for the next case, made while `j` still lives for the teardown hooks.
        RestartEngine();
    }
}

TEST_F(LifecycleTest, StartRunsOnceBeforeTheFirstUpdateEvenWhenEnabledLate) {
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>(journal, "A");
    // AddComponent has already enabled the component, which is why the journal shows OnEnable
    // followed by OnDisable. The three frames that follow must not start it.
    r->SetEnabled(false);
    RunFrames(3);
    EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable", "A.OnDisable"}));
    journal.clear();
    r->SetEnabled(true);
    // Start comes now, in the first frame with the component enabled. As in the first test, that
    // frame brings no FixedUpdate.
    RunFrame();
    // Switching off and on repeats OnDisable and OnEnable but not Start, so the next frame goes
    // straight to FixedUpdate.
    r->SetEnabled(false);
    r->SetEnabled(true);
    RunFrame();
    EXPECT_EQ(journal, (Journal{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.OnGUI", "A.OnDisable",
                                "A.OnEnable", "A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnGUI"}));
}

// Sets its label field from the builder; Awake copies it, which shows that the field was set first.
class FieldReader : public engine::Behaviour {
public:
    std::string label;
    std::string seenInAwake;

protected:
    void Awake() override { seenInAwake = label; }
};

TEST_F(LifecycleTest, BuildScopeLetsTheBuilderSetFieldsBeforeAwake) {
    FieldReader* reader = nullptr;
    {
        // On an active object Awake would run inside AddComponent, before the label could be set.
        // The scope holds it back until the closing brace.
        engine::BuildScope scope;
        reader = GameObject::Create("A")->AddComponent<FieldReader>();
        reader->label = "from the builder";
    }
    EXPECT_EQ(reader->seenInAwake, "from the builder");
}

// Destroys a sibling and adds a component during Update: the walk must neither touch the destroyed one nor call
// the added one before its Start.
class Meddler : public engine::Behaviour {
public:
    Journal* journal{nullptr};
    engine::WeakRef<GameObject> victim;

protected:
    void Update() override {
        journal->push_back("Meddler.Update");
        // The victim goes at once, inside the walk, and not at the end of the frame.
        engine::Object::DestroyImmediate(victim.get());
        // Grows the component list of the very object whose Update is running.
        gameObject().AddComponent<Recorder>(*journal, "Late");
    }
};

TEST_F(LifecycleTest, ChangesDuringTheUpdateWalkAreSafe) {
    GameObject* go = GameObject::Create("A");
    // Created before the victim, yet the journal has Victim.Start ahead of Meddler.Update:
    // components are started before the update walk begins.
    auto* meddler = go->AddComponent<Meddler>();
    GameObject* victim = GameObject::Create("Victim");
    victim->AddComponent<LifeRecorder>(journal, "Victim");
    // Set only after AddComponent, which is early enough because Update first reads these fields
    // when a frame runs.
    meddler->journal = &journal;
    meddler->victim = victim;
    journal.clear();
    RunFrame();
    // The component added during Update gets no per-frame hook before its Start, in the next frame.
    EXPECT_EQ(journal, (Journal{"Victim.Start", "Meddler.Update", "Victim.OnDisable", "Victim.OnDestroy", "Late.Awake",
                                "Late.OnEnable"}));
    EXPECT_EQ(go->GetComponents<Recorder>().size(), 1u);
    journal.clear();
    // Otherwise the next Update would add another "Late" recorder and reach for a victim that no
    // longer exists.
    meddler->SetEnabled(false);
    RunFrame();
    // Started after this frame's fixed step, so its first FixedUpdate comes with the next step.
    EXPECT_EQ(journal, (Journal{"Late.Start", "Late.Update", "Late.LateUpdate", "Late.OnGUI"}));
}

}  // namespace
