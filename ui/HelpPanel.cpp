/*
 * Keeps the page number, the dots, the buttons and the content's position in step. A button press
 * enters through ClickNavigationButton; a drag enters through SetPreviousPageNumber on touch down
 * and SnapToPage on touch up. Both lead to Page, which steps the page number and starts
 * ScrollTask, except that a pull past either end starts the task directly. The content's x is 0 on
 * the first page and 500 lower on each further one. While scrolling_ is set, presses and snaps are
 * ignored.
 */
#include "ui/HelpPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gui/Image.h"
#include "engine/gui/RectTransform.h"
#include "runtime/Format.h"

namespace {
void SetShown(const engine::WeakRef<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(shown);
    }
}
}  // namespace

void HelpPanel::TogglePanel(bool status) {
    if (engine::CanvasGroup* group = mainPanel.get()) {
        // Hiding only changes the group; no object is deactivated here, so the page and scroll
        // position stay.
        group->alpha = status ? 1.0F : 0.0F;
        group->interactable = status;
        group->blocksRaycasts = status;
    }
}

void HelpPanel::SetPage(int page) {
    if (TabView* view = tabView.get()) {
        view->SetPage(page);
    }
}

float HelpPanel::ContentX() const {
    const engine::ScrollRect* view{scroller.get()};
    const engine::RectTransform* content{view != nullptr ? view->content.get() : nullptr};
    return content != nullptr ? content->anchoredPosition.x : 0.0F;
}

void HelpPanel::UpdateButtons() {
    SetShown(previousBTNOBJ, currentPage > 0);
    SetShown(nextBTNOBJ, currentPage < maxPages - 1);
}

void HelpPanel::Page(float offset) {
    // An offset of exactly 0 takes the "previous" branch; SnapToPage counts on that when the
    // content already rests on a page.
    if (offset < 0.0F) {
        ++currentPage;
        if (currentPage >= maxPages - 1) {
            currentPage = maxPages - 1;
            SetShown(nextBTNOBJ, false);
        }
    } else {
        --currentPage;
        if (currentPage <= 0) {
            currentPage = 0;
            SetShown(previousBTNOBJ, false);
        }
    }
    UpdateButtons();
    scroll_.Stop();
    scrolling_ = false;
    const float start{ContentX()};
    scroll_.Start(*this, ScrollTask(start, start + offset));
    SetPageIndicator();
}

void HelpPanel::ClickNavigationButton(HelpPanelScrolling& scrollButton) {
    if (scrolling_) {
        return;
    }
    // Noted before Page changes the number, so that SetPageIndicator knows which dot to turn idle.
    previousPageNumber = currentPage;
    Page(scrollButton.panelSize);
}

void HelpPanel::SetPreviousPageNumber() {
    touchDownPosition_ = static_cast<int>(std::fabs(ContentX()));
    // Content up to 100 units short of a page counts as on it: x = -400 gives 500 / 500 = page 1,
    // x = -399 gives page 0.
    previousPageNumber = (touchDownPosition_ + 100) / static_cast<int>(kPageWidth);
}

void HelpPanel::SnapToPage() {
    const float x{ContentX()};
    touchUpPosition_ = static_cast<int>(std::fabs(x));
    // Compared in whole units, so a touch that did not move the content turns no page.
    if (scrolling_ || touchUpPosition_ == touchDownPosition_) {
        return;
    }
    // At least 0, so a panel without pages still has a resting place at x = 0.
    const int lastPage{std::max(maxPages - 1, 0)};
    const float lastX{-kPageWidth * static_cast<float>(lastPage)};
    if (x > 0.0F || x < lastX) {
        // Pulled past the first or the last page: the remainder rule below would move the pages further out, to
        // where no page is, so the content goes straight back to the end page it was pulled off.
        currentPage = x > 0.0F ? 0 : lastPage;
        UpdateButtons();
        scroll_.Stop();
        scroll_.Start(*this, ScrollTask(x, x > 0.0F ? 0.0F : lastX));
        SetPageIndicator();
        engine::Log::Info(runtime::Format("{0} Position here -=-=-=-=-=-=-=-=-", x));
        return;
    }
    // Page steps the number by one, so it is first set one off the target. At x = -700, r is 200
    // and page 1: currentPage becomes 2, the offset +200, and Page steps back to 1 and slides to
    // -500. At x = -800, r is 300: currentPage becomes 1, the offset -200, and Page steps on to 2
    // and slides to -1000.
    const float r{std::fabs(std::fmod(x, kPageWidth))};
    const int page{std::abs(static_cast<int>(x / kPageWidth))};
    float offset{0.0F};
    if (r > kPageWidth / 2.0F) {
        currentPage = page;
        offset = r - kPageWidth;
    } else {
        currentPage = page + 1;
        offset = r;
    }
    if (std::fabs(offset) == kPageWidth) {
        previousPageNumber = currentPage;
    }
    Page(offset);
    engine::Log::Info(runtime::Format("{0} Position here -=-=-=-=-=-=-=-=-", x));
}

void HelpPanel::SetPageIndicator() {
    engine::GameObject* dots{PageIndicatorParent.get()};
    if (dots == nullptr) {
        return;
    }
    auto setDot = [dots](int index, const engine::Sprite& sprite) {
        // There may be fewer dots than pages; an index without a dot is skipped.
        if (index < 0 || index >= dots->childCount()) {
            return;
        }
        if (engine::Image* image = dots->GetChild(index)->GetComponent<engine::Image>()) {
            image->sprite = sprite;
        }
    };
    // Idle goes first: when both numbers are the same page, its dot must end up selected.
    setDot(previousPageNumber, idlePageSprite);
    setDot(currentPage, selectedPageSprite);
}

engine::Task HelpPanel::ScrollTask(float start, float target) {
    scrolling_ = true;
    engine::ScrollRect* view{scroller.get()};
    if (view != nullptr) {
        view->StopMovement();
    }
    float t{0.0F};
    while (t < 1.0F) {
        if (engine::RectTransform* content = view != nullptr ? view->content.get() : nullptr) {
            content->anchoredPosition.x = start + (target - start) * t;
        }
        co_await engine::NextFrame();
        t += kScrollSpeed * engine::Time::deltaTime();
    }
    if (engine::RectTransform* content = view != nullptr ? view->content.get() : nullptr) {
        // The last drawn step falls short of the target. Setting it exactly keeps the content on a
        // multiple of the page width, which SnapToPage's remainder starts from.
        content->anchoredPosition.x = target;
    }
    scrolling_ = false;
}

void HelpPanel::OnDisable() { scrolling_ = false; }
