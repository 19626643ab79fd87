#pragma once

// String rules of the class library for UTF-8 text.

#include <cstddef>
#include <string_view>

namespace runtime {

// The length of the text in UTF-16 code units, as the class library's string.Length counts it: characters
// outside the Basic Multilingual Plane count two. Malformed bytes count one each.
std::size_t Utf16Length(std::string_view text);

}  // namespace runtime
