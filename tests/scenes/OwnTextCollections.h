#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "localization/TextHandler.h"
#include "localization/TextListObject.h"
#include "runtime/WholeFile.h"
#include "tests/support/SourceTree.h"

namespace owntexts {

// Gives the text handler the shipped text list plus the named UI collections of assets/text when the list does not
// name them yet, through a manifest written into `folder` with absolute asset paths, and applies the current
// language again.
inline void Add(TextHandler& handler, const std::filesystem::path& folder, std::initializer_list<const char*> names) {
    const std::filesystem::path text{testsupport::AssetsDir() / "text"};
    auto manifest = nlohmann::json::parse(*runtime::WholeFile::Read(text / "TextList.json", 1u << 20));
    for (auto& collection : manifest["collections"]) {
        for (auto& asset : collection["assets"]) {
            asset = (text / asset.get<std::string>()).string();
        }
    }
    static const char* const kLanguages[]{"EN", "CN", "JP", "KR", "ZH_TW", "TH", "DE",
                                          "HU", "ES", "TR", "PL", "ID",    "MY", "VN"};
    for (const char* name : names) {
        bool listed{false};
        for (const auto& collection : manifest["collections"]) {
            listed = listed || collection["name"] == name;
        }
        if (listed) {
            continue;
        }
        nlohmann::json assets = nlohmann::json::array();
        for (const char* language : kLanguages) {
            assets.push_back((text / name / (std::string{language} + ".csv")).string());
        }
        manifest["collections"].push_back({{"name", name}, {"classification", "UI"}, {"assets", assets}});
    }
    std::filesystem::create_directories(folder);
    const std::filesystem::path file{folder / "TextList.json"};
    std::ofstream{file} << manifest.dump(2);
    auto list = TextListObject::LoadManifest(file);
    if (list) {
        handler.TextList = *list;
    }
    handler.SetLanguage(handler.GetLanguage());
}

}  // namespace owntexts
