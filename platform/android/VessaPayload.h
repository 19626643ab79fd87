#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// A Java String as it crosses the bridge: absent when Java passed null.
using JavaString = std::optional<std::string>;

// The plugin's array payloads: a Java object whose field "data" holds the array.
// `data` is absent when the field holds null. The plugin hands each payload over as
// a shared reference; the receiver reads the field, converts the array and drops
// the reference.
template <typename T>
struct JavaArrayObject {
    std::optional<std::vector<T>> data{};
};

using JavaFloatArrayObject = JavaArrayObject<float>;
using JavaIntArrayObject = JavaArrayObject<int>;
using JavaBoolArrayObject = JavaArrayObject<bool>;

}  // namespace platform
