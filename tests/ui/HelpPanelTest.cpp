/*
 * Pages through a help panel with button presses and imitated drags, and checks where the content
 * comes to rest. The horizontal position is the measure throughout: page n rests at -500 * n, so
 * the four pages span 0 to -1500. A press starts a timed move of one page, while a drag notes its
 * starting page, shifts the content directly and then lets the panel snap. The tests advance
 * frames in between so that these moves can finish.
 */
#include <gtest/gtest.h>

#include "engine/gui/Button.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/Image.h"
#include "engine/gui/ScrollRect.h"
#include "tests/ui/UITest.h"
#include "ui/HelpPanel.h"

namespace {

// A help panel of four pages 500 units wide in a horizontal scroll view, with next and previous buttons wired
// to it and one dot per page.
class HelpPanelTest : public uitest::UITest {
protected:
    HelpPanelTest() {
        const engine::BuildScope build;
        engine::RectTransform& holder{engine::GuiFactory::CreateObject("Help", canvas(), engine::Vector2{500, 400})};
        help_ = holder.gameObject().AddComponent<HelpPanel>();
        engine::ScrollRect& view{
            engine::GuiFactory::CreateScrollView(holder.gameObject(), "Pages", false, engine::Vector2{500, 400})};
        // The scroll view sets no limit on the content, so what brings it back from 60 or -1620 is
        // the panel's own snapping.
        view.movementType = engine::ScrollRect::MovementType::Unrestricted;
        content_ = view.content.get();
        content_->anchoredPosition = engine::Vector2{0.0F, 0.0F};
        engine::RectTransform& dots{engine::GuiFactory::CreateObject("Dots", holder.gameObject())};
        // Pages and dots are added in step, so dot i belongs to page i, which Dot() relies on. The
        // loop count must agree with maxPages below.
        for (int i{0}; i < 4; ++i) {
            engine::GuiFactory::CreateObject("Page", content_->gameObject(), engine::Vector2{500, 400});
            engine::GuiFactory::CreateImage(dots.gameObject(), "Dot", "pictures/ui/dot_idle.svg");
        }
        help_->scroller = &view;
        help_->maxPages = 4;
        help_->idlePageSprite = "pictures/ui/dot_idle.svg";
        help_->selectedPageSprite = "pictures/ui/dot.svg";
        help_->PageIndicatorParent = &dots.gameObject();
        // help_ must be set by now, because MakeButton copies it into the click handler. A step of
        // -500 moves the content left to the next page, and +500 brings it back.
        next_ = &MakeButton(holder.gameObject(), "Next", -500.0F);
        previous_ = &MakeButton(holder.gameObject(), "Previous", 500.0F);
        help_->nextBTNOBJ = &next_->gameObject();
        help_->previousBTNOBJ = &previous_->gameObject();
    }

    engine::Button& MakeButton(engine::GameObject& parent, const char* name, float panelSize) {
        engine::Button& button{engine::GuiFactory::CreateButton(parent, name, name)};
        // This component carries the step of its button; the click handler passes it to the panel,
        // which thus learns the direction.
        HelpPanelScrolling* scrolling{button.gameObject().AddComponent<HelpPanelScrolling>()};
        scrolling->panelSize = panelSize;
        HelpPanel* help{help_};
        button.onClick.AddPersistentListener([help, scrolling] { help->ClickNavigationButton(*scrolling); });
        return button;
    }

    float X() const { return content_->anchoredPosition.x; }
    // A drag: touch down, the content moved to x, touch up.
    void DragTo(float x) {
        // Has to run before the content moves, since the starting page is worked out from where
        // the content stands at touch down.
        help_->SetPreviousPageNumber();
        content_->anchoredPosition.x = x;
        help_->SnapToPage();
    }
    const std::string& Dot(int index) {
        return help_->PageIndicatorParent->GetChild(index)->GetComponent<engine::Image>()->sprite.path();
    }

    HelpPanel* help_{nullptr};
    engine::RectTransform* content_{nullptr};
    engine::Button* next_{nullptr};
    engine::Button* previous_{nullptr};
};

TEST_F(HelpPanelTest, NextPagesToTheLastPageAndHidesItself) {
    RunFrame();
    for (int press{1}; press <= 3; ++press) {
        next_->Press();
        next_->Press();  // ignored while the pages move
        // Longer than the quarter second that a move takes, so the content is at rest when it is
        // checked. The three rounds end at -500, -1000 and -1500; had the second press counted,
        // the first round would end beyond -500.
        AdvanceSeconds(0.3);
        EXPECT_FLOAT_EQ(X(), -500.0F * static_cast<float>(press));
        EXPECT_EQ(help_->currentPage, press);
    }
    EXPECT_FALSE(next_->gameObject().activeSelf());
    EXPECT_TRUE(previous_->gameObject().activeSelf());
    EXPECT_EQ(Dot(3), "pictures/ui/dot.svg");
    EXPECT_EQ(Dot(2), "pictures/ui/dot_idle.svg");
    next_->Press();
    AdvanceSeconds(0.3);
    EXPECT_FLOAT_EQ(X(), -1500.0F) << "a hidden button does nothing";

    previous_->Press();
    // After 0.1 of 0.25 seconds a linear move has covered about 200 of 500 units, near -1300, well
    // inside both limits.
    AdvanceSeconds(0.1);
    EXPECT_TRUE(help_->isScrolling());
    EXPECT_GT(X(), -1500.0F);
    EXPECT_LT(X(), -1000.0F) << "the move takes a quarter second, linearly";
    AdvanceSeconds(0.2);
    EXPECT_FLOAT_EQ(X(), -1000.0F);
    EXPECT_TRUE(next_->gameObject().activeSelf());
}

TEST_F(HelpPanelTest, DragsSnapToTheNearestPage) {
    // Half a page is 250 units. From -500, a drop at -700 is 200 away and returns, while -800 is
    // 300 away and goes on to -1000. The last case, 300 past page 3, would round to a page 4 that
    // does not exist, so the result is held at 3.
    static const struct {
        const char* name;
        float start;
        float dropped;
        float snapped;
        int page;
    } cases[]{
        {"less than half a page forward returns", -500.0F, -700.0F, -500.0F, 1},
        {"more than half a page forward goes on", -500.0F, -800.0F, -1000.0F, 2},
        {"more than half a page back goes back", -500.0F, -220.0F, 0.0F, 0},
        {"a short drag off the first page returns", 0.0F, -100.0F, 0.0F, 0},
        {"pulled right of the first page comes back", 0.0F, 60.0F, 0.0F, 0},
        {"pulled past the last page comes back", -1500.0F, -1620.0F, -1500.0F, 3},
        {"pulled far past the last page comes back", -1500.0F, -1800.0F, -1500.0F, 3},
    };
    RunFrame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        content_->anchoredPosition.x = c.start;
        // The cases share one panel, so position and page are both set afresh: a start of -1500
        // gives page 3.
        help_->currentPage = static_cast<int>(-c.start / 500.0F);
        DragTo(c.dropped);
        AdvanceSeconds(0.3);
        EXPECT_FLOAT_EQ(X(), c.snapped);
        EXPECT_EQ(help_->currentPage, c.page);
    }
    EXPECT_TRUE(log().Has("-700 Position here -=-=-=-=-=-=-=-=-"));
}

TEST_F(HelpPanelTest, ATouchThatDidNotMoveThePagesChangesNothing) {
    RunFrame();
    content_->anchoredPosition.x = -500.0F;
    help_->currentPage = 1;
    DragTo(-500.0F);
    EXPECT_FALSE(help_->isScrolling());
    // The sum is 1.2, cut down to 1. The added 100 keeps a position slightly short of a page, such
    // as -499, from counting as the page before.
    EXPECT_EQ(help_->previousPageNumber, 1) << "(500 + 100) / 500";
    // The log has to be empty, and each line found is reported as a failure with its text.
    for (const std::string& line : log().Lines()) {
        ADD_FAILURE() << line;
    }
}

TEST_F(HelpPanelTest, TogglingThePanelShowsOrHidesItAndItsInput) {
    // The fixture leaves mainPanel unset, so the group that TogglePanel switches is added here.
    engine::CanvasGroup* group{help_->gameObject().AddComponent<engine::CanvasGroup>()};
    help_->mainPanel = group;
    help_->TogglePanel(false);
    EXPECT_FLOAT_EQ(group->alpha, 0.0F);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    help_->TogglePanel(true);
    EXPECT_FLOAT_EQ(group->alpha, 1.0F);
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts);
}

}  // namespace
