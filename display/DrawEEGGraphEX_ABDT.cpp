#include "display/DrawEEGGraphEX_ABDT.h"

#include "display/useEEG.h"
#include "engine/core/GameObject.h"

void DrawEEGGraphEX_ABDT::callUpdateWave() {
    if (!waveRunning() && gameObject().activeInHierarchy()) {
        StartWave();
    }
}

float DrawEEGGraphEX_ABDT::ReadSample() const {
    if (freqType < 0 || freqType >= useEEG::NUM_FREQTYPES) {
        return 0.0F;
    }
    return useEEG::ABDTDataGraph[static_cast<std::size_t>(freqType)];
}

float DrawEEGGraphEX_ABDT::Smoothed(int u) const {
    // The three samples before the new one; at the start of the ring they come from the end of the last cycle.
    const auto at = [this](int i) { return eegWindow[static_cast<std::size_t>(i < 0 ? i + WINDOW_SIZE : i)]; };
    return (at(u - 1) + at(u - 2) + at(u - 3)) / 3.0F;
}
