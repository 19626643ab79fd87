#pragma once

#include <filesystem>
#include <string_view>

#include "runtime/Result.h"
#include "sim/signal/AttentionModel.h"

namespace sim {

// The shipped attention model: three text assets of comma-separated numbers in
// assets/models/ (support vectors, coefficients, bias and kernel gamma).
inline constexpr std::string_view kAttentionSupportVectorsFile{"attention_sv.txt"};
inline constexpr std::string_view kAttentionAlphaFile{"attention_alpha.txt"};
inline constexpr std::string_view kAttentionBiasFile{"attention_bias.txt"};

// Reads the three files from `modelsFolder`; the failure names the file and why.
runtime::Result<AttentionModel> LoadAttentionModel(const std::filesystem::path& modelsFolder);

// Reads a whole text file; the failure says which file could not be read.
runtime::Result<std::string> ReadTextFile(const std::filesystem::path& path);

}  // namespace sim
