#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/CanvasGroup.h"

// A tab-like selector between graph pages: the chosen page is shown and takes input, the others are faded out
// and let the pointer through, and every graph of a page is told "ShowGraph" with whether its page shows (a
// hidden page's meshes are emptied). Owned by its scene object; main thread only.
class QEEGSelector final : public engine::Behaviour {
public:
    // Scene data: the pages with their fade groups, and one parent per page whose direct children are graphs.
    std::vector<engine::WeakRef<engine::CanvasGroup>> graphPanels;
    std::vector<engine::WeakRef<engine::GameObject>> graphs;

    // An index outside the pages hides every page.
    void ActivatePanel(int panel);
    int activePanel() const { return activePanel_; }

protected:
    void OnEnable() override { ActivatePanel(0); }

private:
    int activePanel_{-1};
};
