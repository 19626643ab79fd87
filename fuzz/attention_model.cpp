// Feeds arbitrary texts as the three files of the attention model (support vectors, coefficients, bias), split
// at NULs, read both from memory and from a models folder. A model that loads must read the same from either
// place, and its attention must stay inside [0, 1] (or be NaN, which the caller screens) for any features.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "sim/AttentionModelFiles.h"
#include "sim/signal/AttentionModel.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    const auto parts = fuzzsupport::SplitAtNul(fuzzsupport::AsText(data, size), 3);
    if (parts.size() != 3) {
        (void)sim::ParseNumberList(parts.front());
        return 0;
    }
    auto model = sim::AttentionModel::FromTexts(parts[0], parts[1], parts[2]);

    const auto& dir = fuzzsupport::ScratchDir();
    fuzzsupport::WriteFile(dir / sim::kAttentionSupportVectorsFile, parts[0]);
    fuzzsupport::WriteFile(dir / sim::kAttentionAlphaFile, parts[1]);
    fuzzsupport::WriteFile(dir / sim::kAttentionBiasFile, parts[2]);
    auto loaded = sim::LoadAttentionModel(dir);
    Require(model.has_value() == loaded.has_value());
    if (!model) {
        return 0;
    }
    Require(model->SupportVectorCount() == loaded->SupportVectorCount() && model->gamma() == loaded->gamma());

    const sim::AttentionModel::Features features[] = {
        {}, {1.0F, 0.0F, 0.0F, 0.0F, 0.0F}, {0.2F, 0.2F, 0.2F, 0.2F, 0.2F}, {1e30F, -1e30F, 0.5F, 3.0F, -7.0F}};
    for (const auto& f : features) {
        const float attention = model->Attention(f);
        Require(std::isnan(attention) || (attention >= 0.0F && attention <= 1.0F));
        Require(std::isnan(attention) == std::isnan(model->Decide(f)));
    }
    return 0;
}
