/*
 * Reads a whole text file into a shared asset that is constant once returned, turning read
 * failures into messages that tell a missing file from an unreadable one.
 */
#include "localization/TextAsset.h"

runtime::Result<std::shared_ptr<const TextAsset>> TextAsset::Load(const std::filesystem::path& file,
                                                                  std::size_t maxBytes,
                                                                  runtime::WholeFile::Failure* failure) {
    // Kept locally because the message below depends on it even when the caller passes no failure
    // pointer.
    runtime::WholeFile::Failure kind{runtime::WholeFile::Failure::None};
    auto text = runtime::WholeFile::Read(file, maxBytes, &kind);
    if (failure != nullptr) {
        *failure = kind;
    }
    if (!text) {
        if (kind == runtime::WholeFile::Failure::Missing) {
            return runtime::Error{"Text asset not found: " + file.string()};
        }
        return runtime::Error{"Text asset could not be read: " + text.error()};
    }
    auto asset = std::make_shared<TextAsset>();
    // Drops just the last extension: "menu.en.csv" is named "menu.en".
    asset->name = file.stem().string();
    asset->text = std::move(*text);
    return std::shared_ptr<const TextAsset>{std::move(asset)};
}
