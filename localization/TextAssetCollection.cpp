/*
 * Holds the per-language CSV assets of a collection and answers questions about their keys. Assets
 * stay as raw text: ReadTable parses one anew for each query, and FindText scans the rows for a
 * key. Nothing parsed is kept, so changes to csvList show at once, but each lookup costs a full
 * parse.
 */
#include "localization/TextAssetCollection.h"

#include <algorithm>
#include <optional>

#include "recording/CSVHandler.h"
#include "runtime/Strings.h"

namespace {

CSVHandler::Rows ReadTable(const TextAsset& asset) {
    return CSVHandler::CsvToStringArr2D(asset.text, 1, CSVHandler::FieldPattern, ',', '"');
}

// The text of the first row whose key equals `key` ignoring case.
std::optional<std::string> FindText(const TextAsset& asset, std::string_view key) {
    for (const auto& row : ReadTable(asset)) {
        if (!row.empty() && runtime::EqualsIgnoreCase(row[0], key)) {
            // A matching row without a text column yields an empty string, unlike no match at all.
            // GetSpecificTranslation returns the key for both, but GetAllKeyTranslations still
            // adds a "||" for the empty one.
            return row.size() > 1 ? row[1] : std::string{};
        }
    }
    return std::nullopt;
}

}  // namespace

std::shared_ptr<const TextAsset> TextAssetCollection::AssetAt(int position) const {
    if (position < 0 || static_cast<std::size_t>(position) >= csvList.size()) {
        return nullptr;
    }
    return csvList[static_cast<std::size_t>(position)];
}

void TextAssetCollection::AddEntry(std::shared_ptr<const TextAsset> asset) {
    // A null asset or a name already present is dropped silently. Names compare by exact case,
    // unlike keys.
    if (asset && !HasEntry(asset->name)) {
        csvList.push_back(std::move(asset));
    }
}

bool TextAssetCollection::HasEntry(std::string_view assetName) const { return FindEntry(assetName) != nullptr; }

std::shared_ptr<const TextAsset> TextAssetCollection::FindEntry(std::string_view assetName) const {
    const auto it{std::find_if(csvList.begin(), csvList.end(),
                               [assetName](const auto& asset) { return asset && asset->name == assetName; })};
    return it == csvList.end() ? nullptr : *it;
}

void TextAssetCollection::ClearEntries() { csvList.clear(); }

std::vector<std::string> TextAssetCollection::GetAllKeys() const {
    std::vector<std::string> keys;
    if (const auto english{AssetAt(0)}) {
        for (auto& row : ReadTable(*english)) {
            // An empty row still adds an empty key, so positions in the result match the rows.
            // Moving the cell out is fine, as the parsed table is a temporary.
            keys.push_back(row.empty() ? std::string{} : std::move(row[0]));
        }
    }
    return keys;
}

std::string TextAssetCollection::GetSpecificTranslation(std::string_view key, Language language) const {
    // NONE would give -1 and is raised to 0, the EN position. A language beyond the list gets no
    // asset, and the key comes back instead of the EN text.
    const auto asset{AssetAt(std::max(static_cast<int>(language) - 1, 0))};
    if (!asset) {
        return std::string{key};
    }
    const std::optional<std::string> text{FindText(*asset, key)};
    return text && !text->empty() ? *text : std::string{key};
}

std::string TextAssetCollection::GetAllKeyTranslations(std::string_view key) const {
    std::string all;
    for (const auto& asset : csvList) {
        if (!asset) {
            continue;
        }
        if (const std::optional<std::string> text{FindText(*asset, key)}) {
            // A key with the texts "Hello" and "Hallo" gives "hello||hallo||", with the separator
            // after the last one too.
            all += runtime::ToLowerInvariant(*text);
            all += "||";
        }
    }
    return all;
}
