#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "runtime/Result.h"

// A read-only text shipped with the app: its name (the file name without its extension) and its whole text.
struct TextAsset {
    std::string name;
    std::string text;

    // Reads a file as it stands (UTF-8).
    static runtime::Result<std::shared_ptr<const TextAsset>> Load(const std::filesystem::path& file);
};
