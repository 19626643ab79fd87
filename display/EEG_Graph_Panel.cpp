/*
 * Applies one setting to a whole family of graphs at a time: the amplitude for the screen's
 * orientation, or visibility. Hiding records the family in showedGraph_ and showing reads it back,
 * so the two calls work as a pair.
 */
#include "display/EEG_Graph_Panel.h"

#include "engine/gui/GuiSystem.h"

namespace {

template <class List>
void Amplitude(const List& graphs, float amplitude) {
    for (const auto& graph : graphs) {
        if (auto* g = graph.get()) {
            g->amplitude = amplitude;
            // Sent after the amplitude is set, so that a layout handler already finds the new
            // height.
            g->gameObject().SendMessage("UpdateLayout");
        }
    }
}

}  // namespace

template <class List>
bool EEG_Graph_Panel::FirstShowing(const List& graphs) {
    // The first graph speaks for its family; an empty list or a dead first reference counts as not
    // showing.
    const auto* first = graphs.empty() ? nullptr : graphs.front().get();
    return first != nullptr && first->showGraph;
}

template <class List>
void EEG_Graph_Panel::Show(const List& graphs, bool show) {
    for (const auto& graph : graphs) {
        if (auto* g = graph.get()) {
            g->ShowGraph(show);
        }
    }
}

void EEG_Graph_Panel::UpdateLayout() {
    if (engine::GameObject* list = selectionList.get()) {
        list->SendMessage("UpdateLayout");
    }
    const engine::GuiSystem* gui{engine::GuiSystem::TryCurrent()};
    // Without a GuiSystem, or on a square screen, the landscape heights apply.
    const bool portrait{gui != nullptr && gui->screenWidth() < gui->screenHeight()};
    Amplitude(graphs_MentalState, portrait ? heightMentalStatePortrait : heightMentalStateLandscape);
    Amplitude(graphs_ABDT, portrait ? heightABDTPortrait : heightABDTLandscape);
    Amplitude(graphs_raw, portrait ? heightRawPortrait : heightRawLandscape);
}

void EEG_Graph_Panel::showGraphs(bool show) {
    if (show) {
        switch (showedGraph_) {
            case MentalState:
                Show(graphs_MentalState, true);
                break;
            case Band:
                Show(graphs_ABDT, true);
                break;
            default:
                Show(graphs_raw, true);
                break;
        }
        return;
    }
    // Hides the first family found showing, in this order. With none showing, showedGraph_ keeps
    // its earlier value.
    if (FirstShowing(graphs_MentalState)) {
        Show(graphs_MentalState, false);
        showedGraph_ = MentalState;
    } else if (FirstShowing(graphs_ABDT)) {
        Show(graphs_ABDT, false);
        showedGraph_ = Band;
    } else if (FirstShowing(graphs_raw)) {
        Show(graphs_raw, false);
        showedGraph_ = Raw;
    }
}
