#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "localization/TextAsset.h"
#include "localization/TextAssetCollection.h"

namespace TextAssetCollectionTool {

// The keys that one collection's texts are used under.
struct KeyList {
    std::string TextAssetCollectionName;
    std::vector<std::string> KeysUsed;
};

// An authoring record of which keys each text collection uses, for checking the tables against the app.
// Main thread only.
class CrossCheckerReferenceSO {
public:
    std::vector<KeyList> KeyToCrossCheck;
    std::shared_ptr<const TextAsset> OtherKeysToCheck;
    std::vector<std::string> OtherKeysList;
    std::vector<std::shared_ptr<const TextAssetCollection>> TextAssetExclusion;

    // Appends the list when no entry has its collection name; otherwise adds its keys, trimmed of surrounding
    // white space, to that entry, keeping the first occurrence of every key in order.
    void AddNewKeyList(const KeyList& keyList);
    // Whether the entry of that collection lists `key` exactly. When no entry has the name: logs
    // "TEXT ASSET NOT FOUND" and answers true.
    bool CheckIfKeyUsed(std::string_view textAssetName, std::string_view key) const;

    // Authoring: an entry whose collection name is present is not added again.
    void AddEntry(KeyList keyList);
    bool HasEntry(std::string_view textAssetName) const;
    KeyList* FindEntry(std::string_view textAssetName);
    void ClearEntries();
};

}  // namespace TextAssetCollectionTool
