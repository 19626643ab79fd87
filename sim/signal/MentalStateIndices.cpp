/*
 * Puts one band's share against another's, so the scale common to both cancels out.
 */
#include "sim/signal/MentalStateIndices.h"

namespace sim {

namespace {
constexpr std::size_t kTheta{1};
constexpr std::size_t kAlpha{2};
constexpr std::size_t kBeta{3};

float Share(float part, float other) {
    const float sum{part + other};
    // Zero power would give 0/0, a NaN; shares 0.3 and 0.1 give 0.75.
    return sum > 0.0F ? part / sum : 0.0F;
}
}  // namespace

float RelaxationIndex(const AttentionModel::Features& features) { return Share(features[kAlpha], features[kBeta]); }

float WorkloadIndex(const AttentionModel::Features& features) { return Share(features[kTheta], features[kAlpha]); }

}  // namespace sim
