/*
 * Static access to the preferences store of the current Engine. Nothing is cached here: each call
 * fetches the store again through Store(), so an Engine must exist. SetInt and SetString go
 * through their Try forms and pass the result to Logged, which turns a refusal into a log line and
 * false.
 */
#include "engine/core/PlayerPrefs.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

PreferencesStore& Store() { return Engine::Current().preferences(); }

bool Logged(std::string_view key, const runtime::Result<void>& stored) {
    if (!stored) {
        // The key is cut because being too long is itself a reason for refusal, and the whole key
        // would then fill the log.
        Log::Error("Preference \"" + std::string{key.substr(0, PreferencesStore::kMaxKeyBytes)} +
                   "\" not stored: " + stored.error());
    }
    return stored.has_value();
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const PreferencesStore::Value* value = Store().Find(key);
    if (value == nullptr) {
        return defaultValue;
    }
    // No conversion between kinds: a key holding the text "5" gives the default here.
    const int* number = std::get_if<int>(value);
    return number != nullptr ? *number : defaultValue;
}

bool PlayerPrefs::SetInt(std::string_view key, int value) { return Logged(key, TrySetInt(key, value)); }

runtime::Result<void> PlayerPrefs::TrySetInt(std::string_view key, int value) { return Store().Set(key, value); }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const PreferencesStore::Value* value = Store().Find(key);
    if (value == nullptr) {
        return std::string{defaultValue};
    }
    const std::string* text = std::get_if<std::string>(value);
    return text != nullptr ? *text : std::string{defaultValue};
}

bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    return Logged(key, TrySetString(key, value));
}

runtime::Result<void> PlayerPrefs::TrySetString(std::string_view key, std::string_view value) {
    return Store().Set(key, std::string{value});
}

// True for either kind, so GetInt can still return its default for a key that exists.
bool PlayerPrefs::HasKey(std::string_view key) { return Store().Find(key) != nullptr; }

bool PlayerPrefs::HasString(std::string_view key) {
    const PreferencesStore::Value* value = Store().Find(key);
    return value != nullptr && std::holds_alternative<std::string>(*value);
}

void PlayerPrefs::DeleteKey(std::string_view key) { Store().Erase(key); }

void PlayerPrefs::DeleteAll() { Store().Clear(); }

bool PlayerPrefs::Save() { return Store().Save(); }

}  // namespace engine
