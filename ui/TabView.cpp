/*
 * Keeps a page index and activates only the page object at that index. Start shows the first page
 * without raising onPageChanged; SetPage raises it after the switch, and only when the index
 * differs.
 */
#include "ui/TabView.h"

void TabView::Start() { ShowOnly(current_); }

void TabView::SetPage(int page) {
    if (page < 0 || page >= pageCount()) {
        return;
    }
    const bool changed{page != current_};
    current_ = page;
    ShowOnly(page);
    if (changed) {
        onPageChanged.Invoke(page);
    }
}

void TabView::ShowOnly(int page) {
    for (int i{0}; i < pageCount(); ++i) {
        if (engine::GameObject* object = pages[static_cast<std::size_t>(i)].get()) {
            object->SetActive(i == page);
        }
    }
}
