#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "localization/Language.h"
#include "localization/MessageText.h"
#include "localization/TextAsset.h"

// One collection of text tables: a CSV asset per language, in Language order starting with EN (position =
// language - 1; NONE uses position 0), and the table it is loaded into. Authored with the app and read-only at
// run time; a slot may be empty when its file is missing. Main thread only.
class TextAssetCollection {
public:
    // The collection's name, shown in error messages.
    std::string name;
    std::vector<std::shared_ptr<const TextAsset>> csvList;
    MessageText classification{MessageText::UI};

    // The asset of a language's position, or nullptr when the list has none there.
    std::shared_ptr<const TextAsset> AssetAt(int position) const;

    // Authoring: an asset whose name is already present is not added again.
    void AddEntry(std::shared_ptr<const TextAsset> asset);
    bool HasEntry(std::string_view assetName) const;
    std::shared_ptr<const TextAsset> FindEntry(std::string_view assetName) const;
    void ClearEntries();

    // The keys of the EN asset (the first), header excluded, in file order.
    std::vector<std::string> GetAllKeys() const;
    // In the language's asset, the text of the first row whose key equals `key` ignoring case; the key itself
    // when no row matches or the text is empty.
    std::string GetSpecificTranslation(std::string_view key, Language language) const;
    // For every asset in list order whose rows hold `key` (ignoring case), the first such row's text in lower
    // case followed by "||".
    std::string GetAllKeyTranslations(std::string_view key) const;
};
