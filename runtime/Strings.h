#pragma once

// The class library's string rules for UTF-8 text.
//
// Comparisons are ordinal (code unit by code unit, never culture-aware); the ignore-case forms compare the
// invariant upper-case forms, as OrdinalIgnoreCase does. Lengths, indices and widths count UTF-16 code units,
// as string.Length does, so IndexOf and Substring agree with each other and with the app's character
// thresholds. Whitespace is the class library's set (Char.IsWhiteSpace): the ASCII controls 9 to 13, space,
// U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
//
// Functions that return std::string_view ("...View") point into their argument; the others return new text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

enum class StringComparison { Ordinal, OrdinalIgnoreCase };

// Split options, combinable with |.
enum class StringSplitOptions : unsigned { None = 0, RemoveEmptyEntries = 1, TrimEntries = 2 };
constexpr StringSplitOptions operator|(StringSplitOptions a, StringSplitOptions b) {
    return static_cast<StringSplitOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasOption(StringSplitOptions options, StringSplitOptions option) {
    return (static_cast<unsigned>(options) & static_cast<unsigned>(option)) != 0;
}

// --- length and indices (UTF-16 code units) ---

std::size_t Utf16Length(std::string_view text);
// The byte offset of UTF-16 index `index` (clamped to the text's length). An index inside a surrogate pair
// gives the offset of the pair.
std::size_t ByteOffsetOfUtf16Index(std::string_view text, std::size_t index);
// text.Substring(start) and text.Substring(start, length), clamped to the text instead of throwing.
std::string Substring(std::string_view text, std::size_t start);
std::string Substring(std::string_view text, std::size_t start, std::size_t length);

// --- comparison ---

bool Equals(std::string_view a, std::string_view b, StringComparison comparison = StringComparison::Ordinal);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Negative, zero or positive, in UTF-16 code unit order.
int CompareOrdinal(std::string_view a, std::string_view b);
int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b);

bool StartsWith(std::string_view text, std::string_view value, StringComparison comparison = StringComparison::Ordinal);
bool EndsWith(std::string_view text, std::string_view value, StringComparison comparison = StringComparison::Ordinal);
bool Contains(std::string_view text, std::string_view value, StringComparison comparison = StringComparison::Ordinal);
bool Contains(std::string_view text, char value);

// UTF-16 index of the first (last) occurrence at or after `startIndex`, or -1. An empty value is found at
// `startIndex` (IndexOf) or at the text's length (LastIndexOf).
int IndexOf(std::string_view text, std::string_view value, std::size_t startIndex = 0,
            StringComparison comparison = StringComparison::Ordinal);
int IndexOf(std::string_view text, char value, std::size_t startIndex = 0);
int LastIndexOf(std::string_view text, std::string_view value);
int LastIndexOf(std::string_view text, char value);

// --- case ---

std::string ToUpperInvariant(std::string_view text);
std::string ToLowerInvariant(std::string_view text);

// --- whitespace and trimming ---

bool IsWhiteSpace(char32_t codePoint);
bool IsNullOrEmpty(std::string_view text);
bool IsNullOrWhiteSpace(std::string_view text);

std::string_view TrimView(std::string_view text);
std::string_view TrimStartView(std::string_view text);
std::string_view TrimEndView(std::string_view text);
std::string Trim(std::string_view text);
std::string TrimStart(std::string_view text);
std::string TrimEnd(std::string_view text);
// Trims the code points listed in `trimChars` (UTF-8) instead of whitespace; an empty list trims whitespace.
std::string Trim(std::string_view text, std::string_view trimChars);
std::string TrimStart(std::string_view text, std::string_view trimChars);
std::string TrimEnd(std::string_view text, std::string_view trimChars);

// --- splitting, joining, replacing, padding ---

// "a,,b" split at ',' gives "a", "" and "b"; an empty text gives one empty part; RemoveEmptyEntries drops empty
// parts (after trimming with TrimEntries).
std::vector<std::string> Split(std::string_view text, char separator,
                               StringSplitOptions options = StringSplitOptions::None);
// At every occurrence of a separator string; an empty separator leaves the text whole.
std::vector<std::string> Split(std::string_view text, std::string_view separator,
                               StringSplitOptions options = StringSplitOptions::None);
// At any of the given (ASCII) characters.
std::vector<std::string> SplitAny(std::string_view text, std::string_view separators,
                                  StringSplitOptions options = StringSplitOptions::None);
// The same parts as views into `text`, appended to `out` after clearing it (no allocation once `out` has grown).
void SplitViews(std::string_view text, char separator, std::vector<std::string_view>& out,
                StringSplitOptions options = StringSplitOptions::None);

template <class Range>
std::string Join(std::string_view separator, const Range& parts) {
    std::string out;
    bool first{true};
    for (const auto& part : parts) {
        if (!first) {
            out += separator;
        }
        first = false;
        out += std::string_view{part};
    }
    return out;
}

// Every occurrence of `oldValue`, ordinal, left to right; an empty `oldValue` changes nothing.
std::string Replace(std::string_view text, std::string_view oldValue, std::string_view newValue);
std::string Replace(std::string_view text, char oldChar, char newChar);

// Pads to `totalWidth` UTF-16 code units with `padding` (ASCII).
std::string PadLeft(std::string_view text, std::size_t totalWidth, char padding = ' ');
std::string PadRight(std::string_view text, std::size_t totalWidth, char padding = ' ');

}  // namespace runtime
