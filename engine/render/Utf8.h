#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// UTF-8 helpers for text elements. Malformed bytes decode to U+FFFD one byte
// at a time, so a bad string still measures and draws instead of failing.
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);
// Number of code points in the text.
std::size_t CountCodePoints(std::string_view text);
// Byte length of the longest prefix with at most `maxCodePoints` code points.
std::size_t PrefixBytes(std::string_view text, std::size_t maxCodePoints);

}  // namespace engine
