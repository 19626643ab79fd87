#include "engine/core/PlayerPrefs.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
PreferencesStore& Store() { return Engine::Current().preferences(); }
}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const PreferencesStore::Value* value = Store().Find(key);
    if (value == nullptr) {
        return defaultValue;
    }
    const int* number = std::get_if<int>(value);
    return number != nullptr ? *number : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Store().Set(key, value); }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const PreferencesStore::Value* value = Store().Find(key);
    if (value == nullptr) {
        return std::string{defaultValue};
    }
    const std::string* text = std::get_if<std::string>(value);
    return text != nullptr ? *text : std::string{defaultValue};
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Store().Set(key, std::string{value}); }

bool PlayerPrefs::HasKey(std::string_view key) { return Store().Find(key) != nullptr; }

void PlayerPrefs::DeleteKey(std::string_view key) { Store().Erase(key); }

void PlayerPrefs::DeleteAll() { Store().Clear(); }

bool PlayerPrefs::Save() { return Store().Save(); }

}  // namespace engine
