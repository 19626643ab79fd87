#include "localization/TextAsset.h"

#include <fstream>
#include <iterator>

runtime::Result<std::shared_ptr<const TextAsset>> TextAsset::Load(const std::filesystem::path& file) {
    std::ifstream in{file, std::ios::binary};
    if (!in) {
        return runtime::Error{"Text asset not found: " + file.string()};
    }
    auto asset = std::make_shared<TextAsset>();
    asset->name = file.stem().string();
    asset->text.assign(std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{});
    if (in.bad()) {
        return runtime::Error{"Text asset could not be read: " + file.string()};
    }
    return std::shared_ptr<const TextAsset>{std::move(asset)};
}
