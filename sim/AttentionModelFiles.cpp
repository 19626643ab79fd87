#include "sim/AttentionModelFiles.h"

#include <fstream>
#include <sstream>

namespace sim {

runtime::Result<std::string> ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in{path, std::ios::binary};
    if (!in) {
        return runtime::Error{path.string() + ": cannot be opened"};
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return runtime::Error{path.string() + ": cannot be read"};
    }
    return text.str();
}

runtime::Result<AttentionModel> LoadAttentionModel(const std::filesystem::path& modelsFolder) {
    auto sv{ReadTextFile(modelsFolder / kAttentionSupportVectorsFile)};
    if (!sv) {
        return runtime::Error{sv.error()};
    }
    auto alpha{ReadTextFile(modelsFolder / kAttentionAlphaFile)};
    if (!alpha) {
        return runtime::Error{alpha.error()};
    }
    auto bias{ReadTextFile(modelsFolder / kAttentionBiasFile)};
    if (!bias) {
        return runtime::Error{bias.error()};
    }
    auto model{AttentionModel::FromTexts(*sv, *alpha, *bias)};
    if (!model) {
        return runtime::Error{(modelsFolder / "attention_*.txt").string() + ": " + model.error()};
    }
    return model;
}

}  // namespace sim
