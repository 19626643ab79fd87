#pragma once

#include "display/DrawEEGGraphEX_Curve.h"

// The power of one frequency band of the third channel (useEEG::ABDTDataGraph) as a curve, with the mean of the
// three samples before each one as its smoothed copy. Owned by its scene object; main thread only.
class DrawEEGGraphEX_ABDT final : public DrawEEGGraphEX_Curve {
public:
    DrawEEGGraphEX_ABDT() {
        amplitude = 110.0F;
        steps = 4;
    }

    // Scene data: band 0 delta ... 4 gamma.
    int freqType{0};

    // Starts the wave task when it is not running and the graph's object is active.
    void callUpdateWave();

protected:
    float ReadSample() const override;
    float Smoothed(int u) const override;
};
