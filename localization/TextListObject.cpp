/*
 * Turns a JSON manifest into a list of text collections and answers queries on it by name and by
 * classification. Loading is strict about structure: a malformed entry returns an error and the
 * partly built list is dropped. It is lenient about content, since an asset that fails to load
 * only leaves an empty slot in its collection. The finished list is handed out as const, and the
 * queries share its collections instead of copying them.
 */
#include "localization/TextListObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "runtime/Json.h"
#include "runtime/WholeFile.h"

namespace {

runtime::Result<MessageText> ClassificationFromName(const std::string& name) {
    static const std::pair<const char*, MessageText> kNames[] = {{"All", MessageText::All},
                                                                 {"UI", MessageText::UI},
                                                                 {"Game", MessageText::Game},
                                                                 {"Other", MessageText::Other},
                                                                 {"Custom", MessageText::Custom}};
    for (const auto& [text, value] : kNames) {
        // The comparison is exact and case-sensitive: "ui" is an unknown classification and makes
        // the whole manifest fail.
        if (name == text) {
            return value;
        }
    }
    return runtime::Error{"unknown classification \"" + name + "\""};
}

}  // namespace

std::vector<std::shared_ptr<const TextAssetCollection>> TextListObject::FindAssetsByType(
    MessageText classification) const {
    std::vector<std::shared_ptr<const TextAssetCollection>> found;
    for (const auto& collection : csvList) {
        // All is matched like any other value, not as a wildcard. TextHandler::UpdateDictionary
        // asks for Game, UI and Other, so a collection classified All or Custom does not reach its
        // tables.
        if (collection && collection->classification == classification) {
            found.push_back(collection);
        }
    }
    return found;
}

void TextListObject::AddEntry(std::shared_ptr<TextAssetCollection> collection) {
    // A null pointer or a name already present is dropped silently. LoadManifest appends directly
    // without this check, so a manifest may hold two collections of one name; FindEntry then
    // returns the first.
    if (collection && !HasEntry(collection->name)) {
        csvList.push_back(std::move(collection));
    }
}

bool TextListObject::HasEntry(std::string_view collectionName) const { return FindEntry(collectionName) != nullptr; }

std::shared_ptr<TextAssetCollection> TextListObject::FindEntry(std::string_view collectionName) const {
    const auto it{std::find_if(csvList.begin(), csvList.end(), [collectionName](const auto& collection) {
        return collection && collection->name == collectionName;
    })};
    return it == csvList.end() ? nullptr : *it;
}

void TextListObject::ClearEntries() { csvList.clear(); }

runtime::Result<std::shared_ptr<const TextListObject>> TextListObject::LoadManifest(const std::filesystem::path& file) {
    runtime::WholeFile::Failure failure{runtime::WholeFile::Failure::None};
    const auto text = runtime::WholeFile::Read(file, kMaxManifestBytes, &failure);
    if (!text) {
        if (failure == runtime::WholeFile::Failure::Missing) {
            return runtime::Error{"Text list not found: " + file.string()};
        }
        return runtime::Error{"Text list cannot be read: " + text.error()};
    }
    auto parsed = runtime::ParseJson(*text);
    if (!parsed) {
        return runtime::Error{"Text list " + file.string() + " is not JSON: " + parsed.error()};
    }
    const runtime::Json& json{*parsed};
    const auto bad = [&file](const std::string& why) {
        return runtime::Error{"Text list " + file.string() + ": " + why};
    };
    // Each test guards the next: the member is looked up only once the root is known to be an
    // object that contains it.
    if (!json.is_object() || !json.contains("collections") || !json["collections"].is_array()) {
        return bad("no list of collections");
    }
    auto list = std::make_shared<TextListObject>();
    if (json.contains("description") && json["description"].is_string()) {
        list->description = json["description"].get<std::string>();
    }
    const std::filesystem::path folder{file.parent_path()};
    for (const runtime::Json& entry : json["collections"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("assets") ||
            !entry["assets"].is_array()) {
            return bad("a collection without a name or assets");
        }
        auto collection = std::make_shared<TextAssetCollection>();
        collection->name = entry["name"].get<std::string>();
        // The classification is optional; without it the collection keeps the default value of its
        // type. One that is present must be valid.
        if (entry.contains("classification")) {
            if (!entry["classification"].is_string()) {
                return bad("the classification of " + collection->name + " is not a name");
            }
            auto classification = ClassificationFromName(entry["classification"].get<std::string>());
            if (!classification) {
                return bad(collection->name + ": " + classification.error());
            }
            collection->classification = *classification;
        }
        for (const runtime::Json& asset : entry["assets"]) {
            if (!asset.is_string()) {
                return bad(collection->name + ": an asset path that is not text");
            }
            auto loaded = TextAsset::Load(folder / asset.get<std::string>(), TextAsset::kMaxBytes, &failure);
            // A missing file is passed over quietly here, because the handler reports the gap when
            // it loads that language. Other failures are logged now, as their cause is known only
            // at this point.
            if (!loaded && failure != runtime::WholeFile::Failure::Missing) {
                engine::Log::Error(loaded.error() + "; " + collection->name + " has no texts there");
            }
            // The empty slot keeps later assets in place, since the handler picks an asset by
            // position. If the second of three files is missing, the third must stay in slot 2;
            // skipping the gap would move it to slot 1 and show it for the wrong language.
            collection->csvList.push_back(loaded ? *loaded : nullptr);
        }
        list->csvList.push_back(std::move(collection));
    }
    return std::shared_ptr<const TextListObject>{std::move(list)};
}
