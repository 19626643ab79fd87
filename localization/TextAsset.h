#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/Result.h"
#include "runtime/WholeFile.h"

// A read-only text shipped with the app: its name (the file name without its extension) and its whole text.
struct TextAsset {
    std::string name;
    std::string text;

    // A text table of every language of the app fits in far less; anything larger is not one of ours.
    static constexpr std::size_t kMaxBytes{4u << 20};

    // Reads a regular file of at most `maxBytes` as it stands (UTF-8). A missing file is "Text asset not found:
    // <file>", any other failure "Text asset could not be read: <file>: <why>"; `failure` says which.
    static runtime::Result<std::shared_ptr<const TextAsset>> Load(const std::filesystem::path& file,
                                                                  std::size_t maxBytes = kMaxBytes,
                                                                  runtime::WholeFile::Failure* failure = nullptr);
};
