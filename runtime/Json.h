#pragma once

// JSON for plain records, over nlohmann-json, with the behaviour of the class library's record writer and
// reader: fields are written in declaration order with no spaces ({"sfxVolume":1,"bgmVolume":0.5,"isMuted":
// false}); a float field is written in its float text (0.1f as 0.1, not 0.10000000149011612); reading keeps
// the record's default value for every field the text does not have.
//
// A record declares its fields once, next to its type, with RUNTIME_JSON_RECORD (at namespace scope) or
// RUNTIME_JSON_RECORD_INTRUSIVE (inside the class, for private fields):
//
//   struct AudioSettings { float sfxVolume{1}; float bgmVolume{1}; bool isMuted{false}; };
//   RUNTIME_JSON_RECORD(AudioSettings, sfxVolume, bgmVolume, isMuted)
//
//   std::string text = runtime::ToJsonCompact(settings);
//   runtime::Result<AudioSettings> back = runtime::FromJson<AudioSettings>(text);
//
// (nlohmann's own NLOHMANN_DEFINE_TYPE_* macros of this version bind to the key-sorted nlohmann::json only,
// which would write fields in alphabetical order; these macros serve both it and the ordered form.)
//
// Parse failures, texts nested deeper than MaxJsonDepth and type mismatches come back as a Result with the
// reason; nothing here throws to the caller.

#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/Result.h"

namespace runtime {

using Json = nlohmann::json;
// Keeps keys in insertion order: the form records are written in.
using OrderedJson = nlohmann::ordered_json;

inline constexpr int MaxJsonDepth{256};

Result<Json> ParseJson(std::string_view text);
Result<OrderedJson> ParseOrderedJson(std::string_view text);

// Compact text, keys in the value's own order, floats that are exactly a float written in float precision,
// invalid UTF-8 in strings replaced by U+FFFD, NaN and infinities written as null.
std::string ToJsonCompact(const OrderedJson& value);
std::string ToJsonCompact(const Json& value);

template <class T>
requires(!std::is_same_v<T, Json> && !std::is_same_v<T, OrderedJson>) std::string ToJsonCompact(const T& record) {
    const OrderedJson value = record;
    return ToJsonCompact(value);
}

// The record held by an already parsed value.
template <class T, class BasicJson>
requires nlohmann::detail::is_basic_json<BasicJson>::value Result<T> FromJsonValue(const BasicJson& value) {
    try {
        return value.template get<T>();
    } catch (const std::exception& e) {
        return Error{e.what()};
    }
}

template <class T>
Result<T> FromJson(std::string_view text) {
    auto parsed = ParseOrderedJson(text);
    if (!parsed) {
        return Error{parsed.error()};
    }
    return FromJsonValue<T>(*parsed);
}

}  // namespace runtime

#define RUNTIME_JSON_RECORD(Type, ...)                                                                               \
    template <class BasicJsonType, std::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
    inline void to_json(BasicJsonType& nlohmann_json_j, const Type& nlohmann_json_t) {                               \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                                     \
    }                                                                                                                \
    template <class BasicJsonType, std::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
    inline void from_json(const BasicJsonType& nlohmann_json_j, Type& nlohmann_json_t) {                             \
        const Type nlohmann_json_default_obj{};                                                                      \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))                      \
    }

#define RUNTIME_JSON_RECORD_INTRUSIVE(Type, ...)                                                                     \
    template <class BasicJsonType, std::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
    friend void to_json(BasicJsonType& nlohmann_json_j, const Type& nlohmann_json_t) {                               \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                                     \
    }                                                                                                                \
    template <class BasicJsonType, std::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
    friend void from_json(const BasicJsonType& nlohmann_json_j, Type& nlohmann_json_t) {                             \
        const Type nlohmann_json_default_obj{};                                                                      \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))                      \
    }
