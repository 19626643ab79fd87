#pragma once

#include "display/DrawEEGGraphEX_Curve.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/RectTransform.h"

// One mental-state value (useEEG::mentalStateData: 0 relaxation, 1 attention, 2 mental workload) as a curve, with
// an exponential average as its smoothed copy, and three markers moved to the highest, average and lowest value of
// the recent samples (CheckRange). The markers are children of the graph, so their vertical position is in the
// mesh's units. Owned by its scene object; main thread only.
class DrawEEGGraphEX_MentalState final : public DrawEEGGraphEX_Curve {
public:
    DrawEEGGraphEX_MentalState() {
        amplitude = 10.0F;
        steps = 5;
    }

    // Scene data.
    int mentalStateType{0};
    engine::WeakRef<engine::RectTransform> highestRange;
    engine::WeakRef<engine::RectTransform> averageRange;
    engine::WeakRef<engine::RectTransform> lowestRange;
    int rangeInterval{10};

    // Over the samples from the newest back rangeInterval + 1 more (not past the start of the ring): the
    // markers go to the highest, the average and the lowest, scaled as the curve is and kept inside the graph.
    void CheckRange();

protected:
    float ReadSample() const override;
    float Smoothed(int u) const override;
    void AfterSample() override { CheckRange(); }

private:
    void Place(const engine::WeakRef<engine::RectTransform>& marker, float value, float divisor) const;
};
