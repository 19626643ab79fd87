/*
 * Shows one page at a time by changing the pages' canvas groups and messaging their graphs,
 * without deactivating any object.
 */
#include "display/QEEGSelector.h"

#include <any>

void QEEGSelector::ActivatePanel(int panel) {
    activePanel_ = panel >= 0 && panel < static_cast<int>(graphPanels.size()) ? panel : -1;
    for (std::size_t i = 0; i < graphPanels.size(); ++i) {
        // Compares with the raw argument: with three pages, panel 5 matches no index, so all are
        // hidden and activePanel_ is -1.
        const bool shown{static_cast<int>(i) == panel};
        if (engine::CanvasGroup* group = graphPanels[i].get()) {
            group->alpha = shown ? 1.0F : 0.0F;
            group->interactable = shown;
            group->blocksRaycasts = shown;
        }
        engine::GameObject* parent{i < graphs.size() ? graphs[i].get() : nullptr};
        if (parent == nullptr) {
            continue;
        }
        const std::any argument{shown};
        for (engine::GameObject* child : parent->children()) {
            child->SendMessage("ShowGraph", argument);
        }
    }
}
