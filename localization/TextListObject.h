#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "localization/MessageText.h"
#include "localization/TextAssetCollection.h"
#include "runtime/Result.h"

// The list of text collections that the text handler loads, authored with the app and read-only at run time.
// The app reads it from a JSON manifest beside the CSV assets:
//   {"description": "...", "collections": [{"name": "UIText", "classification": "UI",
//                                           "assets": ["UIText/EN.csv", ...]}]}
// with asset paths relative to the manifest's folder, in Language order from EN. Main thread only.
class TextListObject {
public:
    std::string description{"When you need a particular text asset you can find it here"};
    std::vector<std::shared_ptr<TextAssetCollection>> csvList;

    // The collections classified `classification`, in list order.
    std::vector<std::shared_ptr<const TextAssetCollection>> FindAssetsByType(MessageText classification) const;

    // Authoring: a collection whose name is already present is not added again.
    void AddEntry(std::shared_ptr<TextAssetCollection> collection);
    bool HasEntry(std::string_view collectionName) const;
    std::shared_ptr<TextAssetCollection> FindEntry(std::string_view collectionName) const;
    void ClearEntries();

    // The manifest names a few dozen files; anything larger is not one.
    static constexpr std::size_t kMaxManifestBytes{1u << 20};

    // Reads the manifest and every asset it lists. A listed asset whose file is missing leaves its slot empty
    // (the handler falls back to the collection's EN asset and says so when that language is loaded); one that
    // cannot be read (a folder in its place, a file too large) leaves it empty too, with an error line. A
    // manifest that cannot be read or parsed, or names an unknown classification, is an error.
    static runtime::Result<std::shared_ptr<const TextListObject>> LoadManifest(const std::filesystem::path& file);
};
