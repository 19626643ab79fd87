/*
 * Turns the player's settings into JSON text and back. ToJson puts the text together by hand in a
 * fixed key order, and FromJson starts from default values and overwrites those whose keys it
 * finds. A missing key or object therefore keeps its default, while a value of the wrong type
 * makes the whole load fail with an error that names the key. A new setting needs the same key in
 * both methods.
 */
#include "connection/PlayerData.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "runtime/NumberFormat.h"

namespace {

// A float as JSON: the shortest text that reads back as the same float, always with a fraction or an exponent
// so that it reads as a number with decimals ("1.0", "0.35", "1E-05").
std::string FloatJson(float value) {
    // JSON has no text for infinity or NaN, so such a value is stored as zero.
    if (!std::isfinite(value)) {
        return "0.0";
    }
    std::string text = runtime::ToString(value);
    // Only a capital E is recognised, so this relies on ToString writing exponents that way:
    // "1e-05" would become "1e-05.0", which is not a number.
    if (text.find_first_of(".E") == std::string::npos) {
        text += ".0";
    }
    return text;
}

// The library adds the quotes and escapes, so a quote or backslash in the text cannot break the
// document. It throws on text that is not valid UTF-8.
std::string QuoteJson(std::string_view text) { return nlohmann::json(std::string{text}).dump(); }

template <class T>
runtime::Result<void> Take(const nlohmann::json& object, const char* key, T& into) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return runtime::Ok();
    }
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) {
            return runtime::Error{std::string{"\""} + key + "\" is not a Boolean"};
        }
        into = it->get<bool>();
    } else if constexpr (std::is_same_v<T, float>) {
        // Whole numbers pass too, so a volume written as 1 loads as 1.0.
        if (!it->is_number()) {
            return runtime::Error{std::string{"\""} + key + "\" is not a number"};
        }
        into = static_cast<float>(it->get<double>());
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) {
            return runtime::Error{std::string{"\""} + key + "\" is not a text"};
        }
        into = it->get<std::string>();
    } else {
        // The type is tested first because reading a text as a number would throw. The 64-bit read
        // lets 3000000000 be refused instead of wrapping into an int; 1.0 is refused as well,
        // since the parser holds it as a float.
        if (!it->is_number_integer() || it->get<std::int64_t>() < std::numeric_limits<int>::min() ||
            it->get<std::int64_t>() > std::numeric_limits<int>::max()) {
            return runtime::Error{std::string{"\""} + key + "\" is not an integer"};
        }
        into = it->get<int>();
    }
    return runtime::Ok();
}

runtime::Result<const nlohmann::json*> Object(const nlohmann::json& parent, const char* key) {
    const auto it = parent.find(key);
    if (it == parent.end()) {
        return static_cast<const nlohmann::json*>(nullptr);
    }
    if (!it->is_object()) {
        return runtime::Error{std::string{"\""} + key + "\" is not an object"};
    }
    // Points into the parent, so the result is valid only while the parsed document lives. A null
    // pointer means that the key is missing, which is not an error.
    return &*it;
}

}  // namespace

std::string PlayerData::ToJson() const {
    const AudioSettings& audio = gameSettings.audioSettings;
    std::string json = R"({"gameSettings":{"currentLanguage":)";
    json += std::to_string(static_cast<int>(gameSettings.currentLanguage));
    json += R"(,"audioSettings":{"sfxVolume":)" + FloatJson(audio.sfxVolume);
    json += R"(,"bgmVolume":)" + FloatJson(audio.bgmVolume);
    json += std::string{R"(,"isMuted":)"} + (audio.isMuted ? "true" : "false");
    json += R"(}},"version":)" + QuoteJson(version) + "}";
    return json;
}

runtime::Result<PlayerData> PlayerData::FromJson(std::string_view json) {
    // The false argument turns parse exceptions off; bad text gives a discarded value, which the
    // next line tests.
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        return runtime::Error{"the player data is not a JSON object"};
    }
    PlayerData data{};
    auto game = Object(root, "gameSettings");
    if (!game) {
        return runtime::Error{game.error()};
    }
    if (*game != nullptr) {
        // Starts from the default so that a missing key casts back to the same language.
        int language = static_cast<int>(data.gameSettings.currentLanguage);
        if (auto r = Take(**game, "currentLanguage", language); !r) {
            return runtime::Error{r.error()};
        }
        data.gameSettings.currentLanguage = static_cast<Language>(language);
        auto audio = Object(**game, "audioSettings");
        if (!audio) {
            return runtime::Error{audio.error()};
        }
        if (*audio != nullptr) {
            AudioSettings& a = data.gameSettings.audioSettings;
            // All three reads run before the loop looks at the first result. On an error the
            // partly filled data is dropped, and the first failure in this order is reported.
            for (auto r : {Take(**audio, "sfxVolume", a.sfxVolume), Take(**audio, "bgmVolume", a.bgmVolume),
                           Take(**audio, "isMuted", a.isMuted)}) {
                if (!r) {
                    return runtime::Error{r.error()};
                }
            }
        }
    }
    if (auto r = Take(root, "version", data.version); !r) {
        return runtime::Error{r.error()};
    }
    return data;
}
