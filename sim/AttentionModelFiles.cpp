/*
 * Loads the attention model by reading its three text files in turn, stopping at the first that
 * fails, and handing the texts to the model's parser together.
 */
#include "sim/AttentionModelFiles.h"

#include "runtime/WholeFile.h"

namespace sim {

runtime::Result<std::string> ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes) {
    return runtime::WholeFile::Read(path, maxBytes);
}

runtime::Result<AttentionModel> LoadAttentionModel(const std::filesystem::path& modelsFolder) {
    auto sv{ReadTextFile(modelsFolder / kAttentionSupportVectorsFile, kMaxAttentionModelFileBytes)};
    if (!sv) {
        return runtime::Error{sv.error()};
    }
    auto alpha{ReadTextFile(modelsFolder / kAttentionAlphaFile, kMaxAttentionModelFileBytes)};
    if (!alpha) {
        return runtime::Error{alpha.error()};
    }
    auto bias{ReadTextFile(modelsFolder / kAttentionBiasFile, kMaxAttentionModelFileBytes)};
    if (!bias) {
        return runtime::Error{bias.error()};
    }
    auto model{AttentionModel::FromTexts(*sv, *alpha, *bias)};
    if (!model) {
        // The texts are parsed together, so this error names the three files by a pattern; a read
        // failure above already carries its own path.
        return runtime::Error{(modelsFolder / "attention_*.txt").string() + ": " + model.error()};
    }
    return model;
}

}  // namespace sim
