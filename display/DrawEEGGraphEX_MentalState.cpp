/*
 * Takes one mental-state value per sample, adds an exponential average, and sets three markers to
 * the highest, mean and lowest of the recent window. The overrides serve the base curve;
 * CheckRange runs after a sample and reads eegWindow up to updateCount.
 */
#include "display/DrawEEGGraphEX_MentalState.h"

#include <algorithm>

#include "display/useEEG.h"

float DrawEEGGraphEX_MentalState::ReadSample() const {
    if (mentalStateType < 0 || mentalStateType >= useEEG::NUM_MENTALSTATES) {
        return 0.0F;
    }
    return useEEG::mentalStateData[static_cast<std::size_t>(mentalStateType)];
}

float DrawEEGGraphEX_MentalState::Smoothed(int u) const {
    // The previous sample, not the new one; the average starts again from the sample at each new cycle.
    if (u == 0) {
        return eegWindow[0];
    }
    const auto before = static_cast<std::size_t>(u - 1);
    // An average of 0.5 and a sample of 1.0 give 0.6.
    return 0.8F * rollAvg[before] + 0.2F * eegWindow[before];
}

void DrawEEGGraphEX_MentalState::CheckRange() {
    const int u{updateCount};
    // With updateCount 20 and rangeInterval 10 this is 9, so twelve samples count. The clamp keeps
    // early indices from going negative.
    const int lo{std::max(0, u - rangeInterval - 1)};
    float highest{-1.0F};
    float lowest{-1.0F};
    float sum{0.0F};
    for (int i = u; i >= lo; --i) {
        const float sample{eegWindow[static_cast<std::size_t>(i)]};
        if (sample > highest || highest == -1.0F) {
            highest = sample;
        }
        if (sample < lowest || lowest == -1.0F) {
            lowest = sample;
        }
        sum += sample;
    }
    // Avoids dividing by zero before a positive maximum exists.
    const float divisor{maxValue > 0.0F ? maxValue : 1.0F};
    Place(highestRange, highest, divisor);
    Place(averageRange, sum / static_cast<float>(u - lo + 1), divisor);
    Place(lowestRange, lowest, divisor);
}

void DrawEEGGraphEX_MentalState::Place(const engine::WeakRef<engine::RectTransform>& marker, float value,
                                       float divisor) const {
    if (engine::RectTransform* rect = marker.get()) {
        rect->anchoredPosition.y = GetClampedValue(value * amplitude / divisor);
    }
}
