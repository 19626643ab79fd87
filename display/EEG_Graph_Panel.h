#pragma once

#include <vector>

#include "display/DrawEEGGraphEX.h"
#include "display/DrawEEGGraphEX_ABDT.h"
#include "display/DrawEEGGraphEX_MentalState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"

// Switches the three families of mesh graphs of one screen: sets their amplitudes for the screen's orientation
// and hides the family on show, remembering it, so that showing again restores the family that was visible.
// Owned by its scene object; main thread only.
class EEG_Graph_Panel final : public engine::Behaviour {
public:
    enum Family { MentalState = 0, Band = 1, Raw = 2 };

    // Scene data.
    engine::WeakRef<engine::GameObject> selectionList;
    std::vector<engine::WeakRef<DrawEEGGraphEX_MentalState>> graphs_MentalState;
    std::vector<engine::WeakRef<DrawEEGGraphEX_ABDT>> graphs_ABDT;
    std::vector<engine::WeakRef<DrawEEGGraphEX>> graphs_raw;
    float heightMentalStateLandscape{110.0F};
    float heightMentalStatePortrait{300.0F};
    float heightABDTLandscape{110.0F};
    float heightABDTPortrait{250.0F};
    float heightRawLandscape{60.0F};
    float heightRawPortrait{150.0F};

    // Tells the selection list and every graph "UpdateLayout" and sets the amplitudes: portrait when the screen
    // is narrower than it is tall.
    void UpdateLayout();
    void showGraphs(bool show);
    int showedGraph() const { return showedGraph_; }

protected:
    void Start() override { UpdateLayout(); }

private:
    template <class List>
    static bool FirstShowing(const List& graphs);
    template <class List>
    static void Show(const List& graphs, bool show);

    int showedGraph_{MentalState};
};
