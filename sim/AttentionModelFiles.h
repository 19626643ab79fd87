#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/Result.h"
#include "sim/signal/AttentionModel.h"

namespace sim {

// The shipped attention model: three text assets of comma-separated numbers in
// assets/models/ (support vectors, coefficients, bias and kernel gamma).
inline constexpr std::string_view kAttentionSupportVectorsFile{"attention_sv.txt"};
inline constexpr std::string_view kAttentionAlphaFile{"attention_alpha.txt"};
inline constexpr std::string_view kAttentionBiasFile{"attention_bias.txt"};
// Each of the three files; a model of some thousand support vectors is a few hundred kilobytes.
inline constexpr std::size_t kMaxAttentionModelFileBytes{4u << 20};

// Reads the three files from `modelsFolder`; the failure names the file and why.
runtime::Result<AttentionModel> LoadAttentionModel(const std::filesystem::path& modelsFolder);

// Reads a whole regular file of at most `maxBytes`; the failure reads "<path>: <why>" (a missing file, a folder
// or a device in its place, a file too large).
runtime::Result<std::string> ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace sim
