#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/ScrollRect.h"
#include "engine/gui/Sprite.h"
#include "ui/HelpPanelScrolling.h"
#include "ui/TabView.h"

// The help carousel: pages 500 units wide side by side in a scroll view, paged by next and previous buttons or
// by dragging (a drag of less than half a page returns, a longer one goes to the neighbour page), with a row of
// page dots. Main thread only.
class HelpPanel final : public engine::Behaviour {
public:
    static constexpr float kPageWidth{500.0F};
    // The content moves to a new page in 1 / kScrollSpeed seconds.
    static constexpr float kScrollSpeed{4.0F};

    // Scene data.
    engine::WeakRef<engine::ScrollRect> scroller;
    int maxPages{1};
    engine::WeakRef<engine::GameObject> nextBTNOBJ;
    engine::WeakRef<engine::GameObject> previousBTNOBJ;
    engine::Sprite idlePageSprite;
    engine::Sprite selectedPageSprite;
    engine::WeakRef<engine::GameObject> PageIndicatorParent;
    engine::WeakRef<engine::CanvasGroup> mainPanel;
    engine::WeakRef<TabView> tabView;

    int currentPage{0};
    int previousPageNumber{0};

    void TogglePanel(bool status);
    void SetPage(int page);
    void ClickNavigationButton(HelpPanelScrolling& scrollButton);
    // On touch down: notes where the content is.
    void SetPreviousPageNumber();
    // On touch up: snaps to the nearest page.
    void SnapToPage();
    void SetPageIndicator();

    bool isScrolling() const { return scrolling_; }

protected:
    // The scroll animation ends with the panel; a flag left up would refuse every later page turn.
    void OnDisable() override;

private:
    float ContentX() const;
    // Pages by one in the direction of `offset` (negative: next) and moves the content by it.
    void Page(float offset);
    void UpdateButtons();
    engine::Task ScrollTask(float start, float target);

    engine::TaskSlot scroll_;
    bool scrolling_{false};
    int touchDownPosition_{0};
    int touchUpPosition_{0};
};
