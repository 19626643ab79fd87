/*
 * Feeds pointer input through the GUI's queue and checks which object reacts. A press is raycast
 * against the elements under it, in reverse drawing order and subject to opacity groups, raycast
 * flags and clipping; the release then ends as a click or, once the pointer has moved far enough
 * under a drag handler, as the end of a drag. Spies record the events they get as strings, and
 * buttons count clicks. Elements are set up first and a frame is run before the input, so that the
 * pointer meets a finished layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/Button.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/EventHandlers.h"
#include "engine/gui/EventSystem.h"
#include "engine/gui/EventTrigger.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/Image.h"
#include "engine/gui/Mask.h"
#include "engine/gui/ScrollRect.h"
#include "tests/engine/gui/GuiTest.h"

namespace engine {
namespace {

// Records the pointer events an object receives.
class PointerSpy final : public Behaviour,
                         public IPointerDownHandler,
                         public IPointerUpHandler,
                         public IPointerClickHandler {
public:
    std::vector<std::string> events;
    void OnPointerDown(PointerEventData&) override { events.emplace_back("down"); }
    void OnPointerUp(PointerEventData&) override { events.emplace_back("up"); }
    void OnPointerClick(PointerEventData&) override { events.emplace_back("click"); }
};

// Records drag events in order and sums the movement they report, so a test can tell whether part
// of a drag was lost.
class DragSpy final : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    std::vector<std::string> events;
    Vector2 totalDelta{};
    void OnBeginDrag(PointerEventData&) override { events.emplace_back("begin"); }
    void OnDrag(PointerEventData& data) override {
        events.emplace_back("drag");
        totalDelta += data.delta;
    }
    void OnEndDrag(PointerEventData&) override { events.emplace_back("end"); }
};

class EventSystemTest : public GuiTest {
protected:
    // The listener keeps the raw pointer to the counter, so the counter must live as long as the
    // button can still be clicked.
    Button& MakeButton(GameObject& parent, const char* name, Vector2 center, int* clicks) {
        Button& button{GuiFactory::CreateButton(parent, name, name, Vector2{200, 100})};
        RectTransform& rect{button.rectTransform()};
        rect.anchorMin = Vector2::zero();
        rect.anchorMax = Vector2::zero();
        rect.anchoredPosition = center;
        button.onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }
};

TEST_F(EventSystemTest, TheTopmostTargetTakesTheTap) {
    int backClicks{0};
    int frontClicks{0};
    // Back covers x 400 to 600 and Front 450 to 650, so x 560 lies in both and x 420 in Back
    // alone.
    MakeButton(root(), "Back", Vector2{500, 500}, &backClicks);
    Button& front{MakeButton(root(), "Front", Vector2{550, 500}, &frontClicks)};
    RunFrame();

    Tap(Vector2{560, 500});  // where both overlap: the later sibling is on top
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);
    Tap(Vector2{420, 500});  // only the back one
    EXPECT_EQ(backClicks, 1);

    front.gameObject().SetAsFirstSibling();  // now drawn first, so below
    RunFrame();
    Tap(Vector2{560, 500});
    EXPECT_EQ(backClicks, 2);
    EXPECT_EQ(frontClicks, 1);
    Tap(Vector2{900, 900});  // nothing there
    // The total is still the 2 and 1 from above, so the tap on empty canvas reached neither
    // button.
    EXPECT_EQ(backClicks + frontClicks, 3);
    EXPECT_EQ(gui().eventSystem().RaycastTopmost(Device(Vector2{900, 900})), nullptr);
}

TEST_F(EventSystemTest, OpacityGroupsAndInteractableDecideWhoReacts) {
    // Each row gives the group's two flags, the button's own flag and the clicks expected on
    // either button. Blocking and reacting are separate: something not interactable swallows the
    // tap, so the button behind gets nothing either.
    static const struct {
        const char* name;
        bool blocksRaycasts;
        bool groupInteractable;
        bool buttonInteractable;
        int frontClicks;
        int backClicks;
    } cases[] = {
        {"plain", true, true, true, 1, 0},
        {"group lets the pointer through", false, true, true, 0, 1},
        {"group not interactable still catches the tap", true, false, true, 0, 0},
        {"button not interactable still catches the tap", true, true, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int backClicks{0};
        int frontClicks{0};
        Button& back{MakeButton(root(), "Back", Vector2{500, 500}, &backClicks)};
        RectTransform& panel{Place(root(), "Panel", Vector2{500, 500}, Vector2{400, 400})};
        CanvasGroup* group{panel.gameObject().AddComponent<CanvasGroup>()};
        group->blocksRaycasts = c.blocksRaycasts;
        group->interactable = c.groupInteractable;
        // The panel's lower left corner is at (300, 300), so (200, 200) inside it is canvas (500,
        // 500), exactly over Back.
        Button& front{MakeButton(panel.gameObject(), "Front", Vector2{200, 200}, &frontClicks)};
        front.interactable = c.buttonInteractable;
        RunFrame();
        Tap(Vector2{500, 500});
        EXPECT_EQ(frontClicks, c.frontClicks);
        EXPECT_EQ(backClicks, c.backClicks);
        // Clears the canvas for the next case at once. The listeners point at counters local to
        // this pass of the loop, so the buttons must not outlive it.
        Object::DestroyImmediate(panel.gameObject());
        Object::DestroyImmediate(back.gameObject());
    }
}

TEST_F(EventSystemTest, NestedGroupsBlockUnlessTheInnerOneIgnoresItsParents) {
    int clicks{0};
    RectTransform& outer{Place(root(), "Outer", Vector2{500, 500}, Vector2{400, 400})};
    CanvasGroup* outerGroup{outer.gameObject().AddComponent<CanvasGroup>()};
    // The inner group leaves its own flag alone, yet the tap still passes through, because a
    // parent group that does not block speaks for everything below it.
    outerGroup->blocksRaycasts = false;
    outerGroup->alpha = 0.5F;
    RectTransform& inner{Place(outer.gameObject(), "Inner", Vector2{200, 200}, Vector2{400, 400})};
    CanvasGroup* innerGroup{inner.gameObject().AddComponent<CanvasGroup>()};
    innerGroup->alpha = 0.5F;
    Button& button{MakeButton(inner.gameObject(), "Button", Vector2{200, 200}, &clicks)};
    RunFrame();
    Tap(Vector2{500, 500});
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaOver(button.gameObject()), 0.25F) << "nested alphas multiply";

    // Cuts the inner group off from the outer one for both raycasts and opacity: the button is hit
    // again, and its alpha goes from 0.5 * 0.5 to 0.5.
    innerGroup->ignoreParentGroups = true;
    RunFrame();
    Tap(Vector2{500, 500});
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaOver(button.gameObject()), 0.5F);
}

TEST_F(EventSystemTest, ARaycastTargetOffOrAMaskLetsThePointerPass) {
    int clicks{0};
    MakeButton(root(), "Back", Vector2{500, 500}, &clicks);
    Image& cover{GuiFactory::CreateImage(root(), "Cover")};
    // Covers the whole canvas and is a later sibling than the button, so it would take the tap if
    // it were a raycast target.
    cover.rectTransform().StretchToParent();
    cover.raycastTarget = false;
    RunFrame();
    Tap(Vector2{500, 500});
    EXPECT_EQ(clicks, 1) << "an image that is no raycast target does not block";

    // A button moved outside its clipping parent cannot be hit where it is clipped away.
    int clipped{0};
    RectTransform& window{Place(root(), "Window", Vector2{1200, 500}, Vector2{100, 100})};
    window.gameObject().AddComponent<RectMask2D>();
    // The window spans x 1150 to 1250. The button is centred at 1150 + 150 = 1300 and spans 1200
    // to 1400, which leaves 1200 to 1250 both visible and hittable.
    MakeButton(window.gameObject(), "Outside", Vector2{150, 50}, &clipped);
    RunFrame();
    Tap(Vector2{1260, 500});  // inside the button, outside the window
    EXPECT_EQ(clipped, 0);
    Tap(Vector2{1240, 500});  // inside both
    EXPECT_EQ(clipped, 1);
}

TEST_F(EventSystemTest, ReleaseElsewhereOrADragIsNoClick) {
    RectTransform& target{Place(root(), "Target", Vector2{500, 500}, Vector2{300, 300})};
    target.gameObject().AddComponent<Image>();
    PointerSpy* spy{target.gameObject().AddComponent<PointerSpy>()};
    RunFrame();

    Tap(Vector2{500, 500});
    EXPECT_EQ(spy->events, (std::vector<std::string>{"down", "up", "click"}));

    spy->events.clear();
    // The object that was pressed gets the release even though the pointer is no longer over it;
    // just the click is withheld. Nothing here handles drags yet.
    Drag(Vector2{500, 500}, Vector2{900, 900});  // released outside
    EXPECT_EQ(spy->events, (std::vector<std::string>{"down", "up"}));

    // With a drag handler above it, a move past the threshold hands the pointer over.
    DragSpy* dragger{root().AddComponent<DragSpy>()};
    spy->events.clear();
    // Ends at x 540, still inside the target's 350 to 650, so the missing click is due to the drag
    // and not to where the release happened.
    Drag(Vector2{500, 500}, Vector2{540, 500});
    EXPECT_EQ(spy->events, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(dragger->events.front(), "begin");
    EXPECT_EQ(dragger->events.back(), "end");
    // Four steps of 10 make 40, so the sum would fall short if the first step were used up by the
    // threshold.
    EXPECT_FLOAT_EQ(dragger->totalDelta.x, 40) << "the move that passes the threshold already drags";

    // A wobble inside the threshold is still a tap.
    spy->events.clear();
    dragger->events.clear();
    // About 6.7 pixels in a straight line, with the same drag handler still in place.
    Drag(Vector2{500, 500}, Vector2{506, 503});
    EXPECT_EQ(spy->events, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_TRUE(dragger->events.empty());
}

TEST_F(EventSystemTest, CancelEndsAPressWithoutClick) {
    RectTransform& target{Place(root(), "Target", Vector2{500, 500}, Vector2{300, 300})};
    target.gameObject().AddComponent<Image>();
    PointerSpy* spy{target.gameObject().AddComponent<PointerSpy>()};
    RunFrame();
    Push(InputEvent::PointerDown(Device(Vector2{500, 500})));
    // Queued in the same frame as the press and with the pointer still over the target. The up
    // event lets a pressed object return to rest without acting.
    Push(InputEvent::PointerCancel());
    RunFrame();
    EXPECT_EQ(spy->events, (std::vector<std::string>{"down", "up"}));
}

TEST_F(EventSystemTest, ButtonInsideAScrollViewClicksOnTapAndScrollsOnDrag) {
    ScrollRect& scroll{GuiFactory::CreateScrollView(root(), "List", true, Vector2{400, 300})};
    RectTransform& rect{scroll.rectTransform()};
    rect.anchorMin = Vector2::zero();
    rect.anchorMax = Vector2::zero();
    rect.anchoredPosition = Vector2{500, 500};
    scroll.movementType = ScrollRect::MovementType::Clamped;
    // Without inertia, and clamped, the content stops where the finger leaves it, so exact
    // positions can be expected below.
    scroll.inertia = false;
    int clicks{0};
    for (int i{0}; i < 10; ++i) {
        Button& row{GuiFactory::CreateButton(scroll.content->gameObject(), "Row", "Row", Vector2{400, 100})};
        row.onClick.AddListener([&clicks] { ++clicks; });
    }
    RunFrames(2);
    EXPECT_FLOAT_EQ(scroll.content->rect().height, 1000);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1) << "starts at the top";

    Tap(Vector2{500, 500});
    EXPECT_EQ(clicks, 1);

    // Starts on a row's button, so the scroll view has to take the pointer over from it. The full
    // 200 units reach the content.
    Drag(Vector2{500, 400}, Vector2{500, 600});
    EXPECT_EQ(clicks, 1) << "a drag is no click";
    EXPECT_FLOAT_EQ(scroll.content->anchoredPosition.y, 200);
    // Ten rows of 100 in a view of 300 leave a range of 700, and the value counts down from 1 at
    // the top: 1 - 200 / 700 is about 0.714.
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1.0F - 200.0F / 700.0F, 1e-5);

    for (int i{0}; i < 3; ++i) {
        // Three drags of 280 on top of the 200 already scrolled would give 1040, well past the end
        // at 700.
        Drag(Vector2{500, 360}, Vector2{500, 640}, 2);
    }
    EXPECT_FLOAT_EQ(scroll.content->anchoredPosition.y, 700) << "clamped at the bottom end";
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0);
}

TEST_F(EventSystemTest, EventTriggerSeesTouchesWhileTheScrollViewScrolls) {
    ScrollRect& scroll{GuiFactory::CreateScrollView(root(), "Pages", false, Vector2{500, 300})};
    RectTransform& rect{scroll.rectTransform()};
    rect.anchorMin = Vector2::zero();
    rect.anchorMax = Vector2::zero();
    rect.anchoredPosition = Vector2{500, 500};
    scroll.inertia = false;
    for (int i{0}; i < 3; ++i) {
        GuiFactory::CreateImage(scroll.content->gameObject(), "Page").rectTransform().sizeDelta = Vector2{500, 300};
    }
    // Sits on the same object as the scroll view, while the pages that are touched are its
    // children.
    EventTrigger* trigger{scroll.gameObject().AddComponent<EventTrigger>()};
    std::vector<float> downAt;
    std::vector<float> upAt;
    // Notes the content's offset at the moment of the event, which shows whether the press came
    // before the scrolling and the release after it.
    trigger->onPointerDown.AddListener(
        [&](const PointerEventData&) { downAt.push_back(scroll.content->anchoredPosition.x); });
    trigger->onPointerUp.AddListener(
        [&](const PointerEventData&) { upAt.push_back(scroll.content->anchoredPosition.x); });
    RunFrames(2);
    Drag(Vector2{700, 500}, Vector2{500, 500});
    EXPECT_EQ(downAt, (std::vector<float>{0}));
    // One entry, at the full 200 units to the left: the trigger hears the release once, although
    // the scroll view has taken the drag.
    EXPECT_EQ(upAt, (std::vector<float>{-200}));
}

}  // namespace
}  // namespace engine
