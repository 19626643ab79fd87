#pragma once

#include "sim/signal/AttentionModel.h"

namespace sim {

// Relaxation and mental workload of one second, from the attention features
// (AttentionFeatures: theta, alpha and beta as shares of the 4-45 Hz power):
//   relaxation = alpha / (alpha + beta)
//   workload   = theta / (theta + alpha)
// Both lie in [0, 1]; a second without signal gives 0.
float RelaxationIndex(const AttentionModel::Features& features);
float WorkloadIndex(const AttentionModel::Features& features);

}  // namespace sim
