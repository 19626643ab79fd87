/*
 * Records which keys text collections use and answers whether a given collection uses a given key.
 * AddNewKeyList merges into an existing entry, while AddEntry leaves an existing one as it is.
 * Collection names are compared exactly, and a search stops at the first entry that matches.
 */
#include "localization/CrossCheckerReferenceSO.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Log.h"
#include "runtime/Strings.h"

namespace TextAssetCollectionTool {

void CrossCheckerReferenceSO::AddNewKeyList(const KeyList& keyList) {
    KeyList* entry{FindEntry(keyList.TextAssetCollectionName)};
    if (entry == nullptr) {
        KeyToCrossCheck.push_back(keyList);
        return;
    }
    // keyList must not be the stored entry itself, since appending could invalidate the range
    // being walked.
    for (const std::string& key : keyList.KeysUsed) {
        entry->KeysUsed.push_back(runtime::Trim(key));
    }
    std::unordered_set<std::string> seen;
    std::vector<std::string> unique;
    // insert reports true just for a first sighting: an entry [a, b] given [" b", c] ends as [a,
    // b, c]. The set holds its own copies, so moving the key out afterwards does not disturb later
    // comparisons.
    for (std::string& key : entry->KeysUsed) {
        if (seen.insert(key).second) {
            unique.push_back(std::move(key));
        }
    }
    entry->KeysUsed = std::move(unique);
}

bool CrossCheckerReferenceSO::CheckIfKeyUsed(std::string_view textAssetName, std::string_view key) const {
    const auto it{std::find_if(KeyToCrossCheck.begin(), KeyToCrossCheck.end(), [textAssetName](const KeyList& k) {
        return k.TextAssetCollectionName == textAssetName;
    })};
    if (it == KeyToCrossCheck.end()) {
        engine::Log::Error("TEXT ASSET NOT FOUND");
        return true;
    }
    return std::find(it->KeysUsed.begin(), it->KeysUsed.end(), key) != it->KeysUsed.end();
}

void CrossCheckerReferenceSO::AddEntry(KeyList keyList) {
    if (!HasEntry(keyList.TextAssetCollectionName)) {
        KeyToCrossCheck.push_back(std::move(keyList));
    }
}

bool CrossCheckerReferenceSO::HasEntry(std::string_view textAssetName) const {
    return std::any_of(KeyToCrossCheck.begin(), KeyToCrossCheck.end(),
                       [textAssetName](const KeyList& k) { return k.TextAssetCollectionName == textAssetName; });
}

KeyList* CrossCheckerReferenceSO::FindEntry(std::string_view textAssetName) {
    for (KeyList& k : KeyToCrossCheck) {
        if (k.TextAssetCollectionName == textAssetName) {
            // This points into the vector, so a later append or ClearEntries can leave it
            // dangling.
            return &k;
        }
    }
    return nullptr;
}

void CrossCheckerReferenceSO::ClearEntries() { KeyToCrossCheck.clear(); }

}  // namespace TextAssetCollectionTool
