#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/android/VessaPayload.h"

namespace sim {

// The plugin's array payloads: a new object per callback whose "data" field
// holds a copy of the values, as the Java side hands over new arrays.
template <typename T, typename U>
std::shared_ptr<const platform::JavaArrayObject<T>> ArrayPayload(std::span<const U> values) {
    auto payload{std::make_shared<platform::JavaArrayObject<T>>()};
    payload->data.emplace(values.begin(), values.end());
    return payload;
}

inline platform::JavaString Text(std::string text) {
    return platform::JavaString{std::move(text)};
}

}  // namespace sim
