/*
 * Checks the object tree of the engine: sibling order, component searches, weak handles, tags,
 * named messages and destruction. Small Behaviour classes serve as probes that count calls, write
 * to a journal or destroy other objects from inside a hook. Objects are created straight into the
 * fixture's engine, and frames are run where an effect is due only at the end of a frame. After a
 * destruction the tests look through WeakRef or an id saved earlier, since the raw pointer is no
 * longer valid.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::GameObject;
using engine::WeakRef;

class Label : public engine::Behaviour {
public:
    std::string text;
};
// Derives from Label so that the searches can show that asking for a base type also finds derived
// components.
class Title : public Label {};

std::vector<std::string> Names(const GameObject& parent) {
    std::vector<std::string> names;
    for (GameObject* child : parent.children()) {
        names.push_back(child->name());
    }
    return names;
}

using GameObjectTest = testsupport::EngineTest;

TEST_F(GameObjectTest, ChildrenKeepTheirSiblingOrder) {
    GameObject* list = GameObject::Create("List");
    for (const char* name : {"a", "b", "c", "d"}) {
        GameObject::Create(name, list);
    }
    // From a, b, c, d, the last child moves to the front: d, a, b, c.
    list->GetChild(3)->SetAsFirstSibling();
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"d", "a", "b", "c"}));
    // First d goes back to the end, giving a, b, c, d. Then a, now at index 0, moves to index 1,
    // giving b, a, c, d.
    list->GetChild(0)->SetAsLastSibling();
    list->GetChild(0)->SetSiblingIndex(1);
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"b", "a", "c", "d"}));
    EXPECT_EQ(list->FindChild("c")->GetSiblingIndex(), 2);

    GameObject* other = GameObject::Create("Other");
    list->FindChild("a")->SetParent(other);
    // The index puts b ahead of a, which is already there; without an index a child is appended.
    list->FindChild("b")->SetParent(other, 0);
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(Names(*other), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(other->FindChild("a")->Path(), "Other/a");

    // An object cannot become its own ancestor.
    list->SetParent(list->FindChild("c"));
    EXPECT_EQ(list->parent(), nullptr);
    EXPECT_TRUE(log().HasFragment("it would become its own ancestor"));
}

TEST_F(GameObjectTest, ComponentSearchesFollowTheTreeAndTheActiveFlags) {
    GameObject* root = GameObject::Create("Root");
    GameObject* shown = GameObject::Create("Shown", root);
    GameObject* hidden = GameObject::Create("Hidden", root);
    // "Deep" keeps its own active flag, but counts as inactive once its parent is switched off.
    auto* hiddenTitle = GameObject::Create("Deep", hidden)->AddComponent<Title>();
    hidden->SetActive(false);
    auto* shownLabel = shown->AddComponent<Label>();
    root->AddComponent<Title>();

    // The active hits are the Title on the root and the Label on "Shown". Including inactive
    // objects adds the Title on "Deep", which makes three.
    EXPECT_EQ(root->GetComponentsInChildren<Label>().size(), 2u);  // Title is a Label
    EXPECT_EQ(root->GetComponentsInChildren<Label>(true).size(), 3u);
    // The search starts at the object itself, and as "Hidden" is inactive nothing below it is
    // found either.
    EXPECT_EQ(hidden->GetComponentInChildren<Title>(), nullptr);
    EXPECT_EQ(hidden->GetComponentInChildren<Title>(true), hiddenTitle);
    EXPECT_EQ(shownLabel->GetComponentInParent<Title>(), root->GetComponent<Title>());
    // Inactive objects on the way up are passed over; the active root answers.
    EXPECT_EQ(hiddenTitle->GetComponentInParent<Label>(), root->GetComponent<Title>());
    // With inactive objects included, the search already ends at the component's own object.
    EXPECT_EQ(hiddenTitle->GetComponentInParent<Label>(true), hiddenTitle);
    EXPECT_EQ(root->GetComponents<Label>().size(), 1u);
}

TEST_F(GameObjectTest, WeakHandlesReadEmptyAfterDestructionAndThrowWhenUsed) {
    GameObject* card = GameObject::Create("Card");
    auto* label = card->AddComponent<Label>();
    WeakRef<GameObject> cardRef{card};
    WeakRef<Label> labelRef{label};
    // A handle to the derived type converts to one of the base type, and must become empty
    // together with it.
    WeakRef<engine::Behaviour> asBase = labelRef;
    EXPECT_EQ(asBase.get(), label);
    // Saved now, because `card` must not be dereferenced after the frame that destroys it.
    const std::uint64_t id = card->instanceId();
    EXPECT_EQ(engine().FindObjectById(id), card);

    engine::Object::Destroy(card);
    EXPECT_TRUE(cardRef) << "Destroy takes effect at the end of the frame";
    EXPECT_TRUE(card->IsPendingDestroy());
    RunFrame();
    EXPECT_FALSE(cardRef);
    EXPECT_FALSE(labelRef);
    EXPECT_FALSE(asBase);
    EXPECT_TRUE(labelRef == nullptr);
    EXPECT_EQ(engine().FindObjectById(id), nullptr);
    // Access through an empty handle throws, where a raw null pointer would be undefined
    // behaviour.
    EXPECT_THROW(labelRef->text = "x", engine::NullReferenceError);
}

// Reaches through an empty reference in Update, as scene code with a missing link would.
class Careless : public engine::Behaviour {
public:
    WeakRef<Label> target;
    int updates{0};

protected:
    void Update() override {
        // Counted before the throw, so the counter shows that the hook was entered even though it
        // did not finish.
        ++updates;
        target->text = "never";
    }
};

TEST_F(GameObjectTest, AHookThatThrowsIsLoggedAndRunsAgainNextFrame) {
    auto* careless = GameObject::Create("Careless")->AddComponent<Careless>();
    RunFrames(2);
    EXPECT_EQ(careless->updates, 2);
    // One line per frame: the exception costs the component the rest of that call but not its next
    // one.
    ASSERT_EQ(log().Lines().size(), 2u);
    EXPECT_NE(log().Lines()[0].find("is empty: the object was destroyed or never set"), std::string::npos);
}

TEST_F(GameObjectTest, ObjectsAreFoundByTag) {
    GameObject* a = GameObject::Create("A");
    a->SetTag("Player");
    GameObject* b = GameObject::Create("B", a);
    b->SetTag("Player");
    GameObject* c = GameObject::Create("C");
    c->SetTag("Player");
    c->SetActive(false);
    // Both A and its child B match, and A is the one returned. C has the tag too but is inactive,
    // so the list holds two objects.
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 2u);
    EXPECT_TRUE(b->CompareTag("Player"));
    EXPECT_EQ(GameObject::FindWithTag("Untagged"), nullptr);
}

class Listener : public engine::Behaviour {
public:
    std::vector<std::string>* journal{nullptr};

protected:
    void Awake() override {
        // Awake has already run when AddComponent returns, before the test sets `journal`. The
        // handlers therefore capture `this` and read the pointer only when a message arrives.
        RegisterMessage("Refresh", [this] { journal->push_back(name() + " refresh"); });
        RegisterMessage("Show", [this](const std::any& value) {
            // The cast needs exactly a std::string, so the sender has to wrap its text in one; a
            // bare literal would arrive as a const char* and make the cast throw.
            journal->push_back(name() + " show " + std::any_cast<std::string>(value));
        });
    }
};

TEST_F(GameObjectTest, NamedMessagesReachTheHandlersAndAreIgnoredElsewhere) {
    std::vector<std::string> journal;
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root);
    GameObject* hidden = GameObject::Create("Hidden", root);
    for (GameObject* o : {root, child, hidden}) {
        o->AddComponent<Label>();  // has no handlers: ignores every message
        o->AddComponent<Listener>()->journal = &journal;
    }
    // Switched off only after its Listener woke and registered, so that it can still answer the
    // last broadcast, which includes inactive objects.
    hidden->SetActive(false);
    EXPECT_TRUE(child->SendMessage("Show", std::string{"now"}));
    EXPECT_TRUE(root->BroadcastMessage("Refresh"));
    EXPECT_FALSE(root->SendMessage("Unknown"));
    EXPECT_TRUE(child->SendMessageUpwards("Refresh"));
    // The broadcast goes down from the root and skips "Hidden"; the upward message starts at the
    // child and then reaches the root. "Unknown" has no handler and leaves no entry.
    EXPECT_EQ(journal, (std::vector<std::string>{"Child show now", "Root refresh", "Child refresh", "Child refresh",
                                                 "Root refresh"}));
    journal.clear();
    root->BroadcastMessage("Refresh", {}, true);
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(GameObjectTest, DelayedDestroysAndDestroysRequestedWhileDestroying) {
    struct Chain : engine::Behaviour {
        WeakRef<GameObject> next;
        // Asks for another destruction while the engine is already carrying one out.
        void OnDestroy() override { engine::Object::Destroy(next.get()); }
    };
    GameObject* toast = GameObject::Create("Toast");
    GameObject* first = GameObject::Create("First");
    GameObject* second = GameObject::Create("Second");
    first->AddComponent<Chain>()->next = second;
    WeakRef<GameObject> toastRef{toast};
    WeakRef<GameObject> secondRef{second};
    // The first frame and the next 0.45 s make about 0.47 s, short of the delay; the further 0.05
    // s brings the sum to about 0.52 s.
    engine::Object::Destroy(toast, 0.5f);
    engine::Object::Destroy(first);
    RunFrame();
    // The destroy requested by OnDestroy during the end-of-frame flush is carried out in the same flush.
    EXPECT_FALSE(secondRef);
    AdvanceSeconds(0.45);
    EXPECT_TRUE(toastRef);
    AdvanceSeconds(0.05);
    EXPECT_FALSE(toastRef);
}

TEST_F(GameObjectTest, DestroyingAParentDuringAChildsHookIsSafe) {
    struct Wrecker : engine::Behaviour {
        // Destroys the whole tree, this component included, while the child's SetActive call is
        // still running.
        void OnDisable() override { engine::Object::DestroyImmediate(&gameObject().root()); }
    };
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root);
    child->AddComponent<Wrecker>();
    WeakRef<GameObject> rootRef{root};
    child->SetActive(false);
    // Checked through the handle because `root` and `child` both dangle by now. The frame that
    // follows shows that the engine can go on without them.
    EXPECT_FALSE(rootRef);
    RunFrame();
}

}  // namespace
