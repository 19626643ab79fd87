/*
 * Steps a tab view by an offset and, if enabled, checks the page every frame to hide its target on
 * page compareTo.
 */
#include "ui/TabViewButtonNavigator.h"

void TabViewButtonNavigator::Start() {
    if (setCompareToLastPage && tabView) {
        compareTo = tabView->pageCount() - 1;
    }
}

void TabViewButtonNavigator::Update() {
    if (!enableHideButton || !tabView || !targetObject) {
        return;
    }
    const bool onComparedPage{tabView->currentPage() == compareTo};
    targetObject->alpha = onComparedPage ? 0.0F : 1.0F;
    targetObject->interactable = !onComparedPage;
}

void TabViewButtonNavigator::NavigatePage(int direction) {
    if (TabView* view = tabView.get()) {
        // SetPage ignores an index outside the list, so direction -1 on page 0 does nothing.
        view->SetPage(view->currentPage() + direction);
    }
}
