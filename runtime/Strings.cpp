/*
 * Searches, compares, trims, splits and rewrites UTF-8 text while its callers count in UTF-16 code
 * units. Indices are turned into byte offsets on the way in (ByteOffsetOfUtf16Index), the work is
 * done on bytes or decoded code points, and offsets found are counted back into indices on the way
 * out (ToIndex). The public functions are mostly thin fronts for a few helpers: CompareMapped for
 * order, MapText for case, TrimSet for trimming and AddPart for the parts of a split. No state is
 * kept between calls, but each index conversion walks the text from its start, so indexing in a
 * loop costs quadratic time.
 */
#include "runtime/Strings.h"

#include "runtime/UnicodeCase.h"
#include "runtime/Utf8.h"

namespace runtime {
namespace {

// Decides whether EqualsIgnoreCase may compare byte by byte.
bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80U) {
            return false;
        }
    }
    return true;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// `byteOffset` must lie on a code point boundary. In "éx" the x is at byte 2 and gets index 1.
int ToIndex(std::string_view text, std::size_t byteOffset) {
    return static_cast<int>(Utf16Length(text.substr(0, byteOffset)));
}

// A sort key per code point that orders like UTF-16 code units: supplementary characters (high surrogates
// D800..DBFF) come before U+E000..U+FFFF.
char32_t Utf16OrderKey(char32_t cp) { return cp >= 0xE000 && cp <= 0xFFFF ? cp + 0x200000 : cp; }

// Walks both texts by code point, each with its own position, because equal characters after
// mapping may differ in byte length. The first difference decides.
template <class Map>
int CompareMapped(std::string_view a, std::string_view b, Map map) {
    std::size_t i{0};
    std::size_t j{0};
    while (i < a.size() && j < b.size()) {
        // The key is taken after the mapping, since the mapped characters are what is ordered.
        // U+FFFD gets key 0x20FFFD and so sorts after U+1F600, although its code point is smaller.
        const char32_t ca = Utf16OrderKey(map(DecodeUtf8(a, i)));
        const char32_t cb = Utf16OrderKey(map(DecodeUtf8(b, j)));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    // One text is a prefix of the other here, and the longer one sorts last.
    if (i < a.size()) {
        return 1;
    }
    if (j < b.size()) {
        return -1;
    }
    return 0;
}

template <class Map>
std::string MapText(std::string_view text, Map map) {
    std::string out;
    // Only a first guess: a mapped character can take more or fewer bytes than the original.
    out.reserve(text.size());
    std::size_t pos{0};
    while (pos < text.size()) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80U) {
            // The cast to one byte relies on `map` keeping ASCII characters within ASCII.
            out += static_cast<char>(map(byte));
            ++pos;
        } else {
            AppendUtf8(out, map(DecodeUtf8(text, pos)));
        }
    }
    return out;
}

// The empty set stands for whitespace, which is how the trim functions without a list get their
// behaviour.
bool InSet(char32_t cp, std::string_view set) {
    if (set.empty()) {
        return IsWhiteSpace(cp);
    }
    std::size_t pos{0};
    while (pos < set.size()) {
        if (DecodeUtf8(set, pos) == cp) {
            return true;
        }
    }
    return false;
}

// The byte length of the code point that ends just before `end`.
std::size_t LastCodePointStart(std::string_view text, std::size_t end) {
    // `end` must be above 0, or the subtraction wraps. The loop then steps back over at most three
    // continuation bytes, as a UTF-8 sequence has at most four bytes; the result is an offset into
    // `text`. For "€" (three bytes) with `end` 3 it goes 2, 1, 0.
    std::size_t start{end - 1};
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0U) == 0x80U) {
        --start;
    }
    return start;
}

// Moves `first` and `last` towards each other by whole code points and returns the view between
// them, without copying.
std::string_view TrimSet(std::string_view text, std::string_view set, bool start, bool end) {
    std::size_t first{0};
    if (start) {
        while (first < text.size()) {
            std::size_t next{first};
            if (!InSet(DecodeUtf8(text, next), set)) {
                break;
            }
            first = next;
        }
    }
    std::size_t last{text.size()};
    if (end) {
        // Stopping at `first` keeps the ends from crossing: if the first loop consumed the whole
        // text, this one does not run and the result is empty.
        while (last > first) {
            const std::size_t begin = LastCodePointStart(text, last);
            std::size_t probe{begin};
            const char32_t cp = DecodeUtf8(text, probe);
            // If decoding from `begin` does not end exactly at `last`, the bytes are not one whole
            // character, and trimming stops there.
            if (probe != last || !InSet(cp, set)) {
                break;
            }
            last = begin;
        }
    }
    return text.substr(first, last - first);
}

// Trimming comes before the empty test, so with both options a part of blanks is dropped as well.
void AddPart(std::vector<std::string>& out, std::string_view part, StringSplitOptions options) {
    if (HasOption(options, StringSplitOptions::TrimEntries)) {
        part = TrimView(part);
    }
    if (part.empty() && HasOption(options, StringSplitOptions::RemoveEmptyEntries)) {
        return;
    }
    out.emplace_back(part);
}

}  // namespace

std::size_t Utf16Length(std::string_view text) {
    std::size_t units{0};
    std::size_t pos{0};
    while (pos < text.size()) {
        // ASCII is counted without decoding. "a😀" has five bytes and counts 1 + 2 = 3 units.
        if (static_cast<unsigned char>(text[pos]) < 0x80U) {
            ++units;
            ++pos;
        } else {
            units += DecodeUtf8(text, pos) >= 0x10000 ? 2 : 1;
        }
    }
    return units;
}

std::size_t ByteOffsetOfUtf16Index(std::string_view text, std::size_t index) {
    std::size_t units{0};
    std::size_t pos{0};
    while (pos < text.size()) {
        std::size_t next{pos};
        const std::size_t width = DecodeUtf8(text, next) >= 0x10000 ? 2 : 1;
        // True for the code point that covers `index`, so both halves of a pair lead to its first
        // byte. In "a😀b" the indices 1 and 2 give byte 1, and 3 gives byte 5.
        if (units + width > index) {
            return pos;
        }
        units += width;
        pos = next;
    }
    return text.size();
}

std::string Substring(std::string_view text, std::size_t start) {
    return std::string{text.substr(ByteOffsetOfUtf16Index(text, start))};
}

std::string Substring(std::string_view text, std::size_t start, std::size_t length) {
    const std::size_t from = ByteOffsetOfUtf16Index(text, start);
    const std::string_view rest = text.substr(from);
    // The length is measured from the cut, not from the start of the text. A length that ends
    // inside a surrogate pair leaves the pair out, so the result never holds half a character.
    return std::string{rest.substr(0, ByteOffsetOfUtf16Index(rest, length))};
}

bool Equals(std::string_view a, std::string_view b, StringComparison comparison) {
    return comparison == StringComparison::Ordinal ? a == b : EqualsIgnoreCase(a, b);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Comparing sizes first is valid only for ASCII, where case does not change the byte length;
    // other texts take the decoding path below.
    if (IsAscii(a) && IsAscii(b)) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (AsciiUpper(a[i]) != AsciiUpper(b[i])) {
                return false;
            }
        }
        return true;
    }
    return CompareOrdinalIgnoreCase(a, b) == 0;
}

int CompareOrdinal(std::string_view a, std::string_view b) {
    return CompareMapped(a, b, [](char32_t c) { return c; });
}

// Upper-casing affects order too: "a" comes before "_" here (0x41 against 0x5F) but after it in
// CompareOrdinal (0x61).
int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b) {
    return CompareMapped(a, b, [](char32_t c) { return ToUpperInvariant(c); });
}

bool StartsWith(std::string_view text, std::string_view value, StringComparison comparison) {
    if (comparison == StringComparison::Ordinal) {
        return text.starts_with(value);
    }
    // Both upper-cased strings are temporaries that live until the end of this statement, so the
    // view must not be kept beyond it.
    return std::string_view{ToUpperInvariant(text)}.starts_with(ToUpperInvariant(value));
}

bool EndsWith(std::string_view text, std::string_view value, StringComparison comparison) {
    if (comparison == StringComparison::Ordinal) {
        return text.ends_with(value);
    }
    return std::string_view{ToUpperInvariant(text)}.ends_with(ToUpperInvariant(value));
}

bool Contains(std::string_view text, std::string_view value, StringComparison comparison) {
    return IndexOf(text, value, 0, comparison) >= 0;
}

// A byte search, right for ASCII values: the bytes of a multi-byte UTF-8 character are all 0x80 or
// above and cannot match one.
bool Contains(std::string_view text, char value) { return text.find(value) != std::string_view::npos; }

int IndexOf(std::string_view text, std::string_view value, std::size_t startIndex, StringComparison comparison) {
    if (comparison == StringComparison::OrdinalIgnoreCase) {
        // Every mapping stays inside the Basic Multilingual Plane, so UTF-16 indices of the upper-cased text
        // are those of the original.
        return IndexOf(ToUpperInvariant(text), ToUpperInvariant(value), startIndex, StringComparison::Ordinal);
    }
    // A start beyond the text is clamped to its end, where only an empty value can still be found.
    const std::size_t from = ByteOffsetOfUtf16Index(text, startIndex);
    // A byte search suffices, because well-formed UTF-8 cannot match in the middle of another
    // character.
    const std::size_t found = text.find(value, from);
    return found == std::string_view::npos ? -1 : ToIndex(text, found);
}

int IndexOf(std::string_view text, char value, std::size_t startIndex) {
    const std::size_t found = text.find(value, ByteOffsetOfUtf16Index(text, startIndex));
    return found == std::string_view::npos ? -1 : ToIndex(text, found);
}

int LastIndexOf(std::string_view text, std::string_view value) {
    // For an empty value rfind gives the text's size, which ToIndex turns into its UTF-16 length.
    const std::size_t found = text.rfind(value);
    return found == std::string_view::npos ? -1 : ToIndex(text, found);
}

int LastIndexOf(std::string_view text, char value) {
    const std::size_t found = text.rfind(value);
    return found == std::string_view::npos ? -1 : ToIndex(text, found);
}

// The mapping is one code point to one, so a character never expands into several.
std::string ToUpperInvariant(std::string_view text) {
    return MapText(text, [](char32_t c) { return ToUpperInvariant(c); });
}

std::string ToLowerInvariant(std::string_view text) {
    return MapText(text, [](char32_t c) { return ToLowerInvariant(c); });
}

// Zero-width characters such as U+200B and U+FEFF are not in the set, so trimming keeps them.
bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// A view does not tell null from empty: both have size 0.
bool IsNullOrEmpty(std::string_view text) { return text.empty(); }

bool IsNullOrWhiteSpace(std::string_view text) { return TrimView(text).empty(); }

std::string_view TrimView(std::string_view text) { return TrimSet(text, {}, true, true); }
std::string_view TrimStartView(std::string_view text) { return TrimSet(text, {}, true, false); }
std::string_view TrimEndView(std::string_view text) { return TrimSet(text, {}, false, true); }
std::string Trim(std::string_view text) { return std::string{TrimView(text)}; }
std::string TrimStart(std::string_view text) { return std::string{TrimStartView(text)}; }
std::string TrimEnd(std::string_view text) { return std::string{TrimEndView(text)}; }

std::string Trim(std::string_view text, std::string_view trimChars) {
    return std::string{TrimSet(text, trimChars, true, true)};
}
std::string TrimStart(std::string_view text, std::string_view trimChars) {
    return std::string{TrimSet(text, trimChars, true, false)};
}
std::string TrimEnd(std::string_view text, std::string_view trimChars) {
    return std::string{TrimSet(text, trimChars, false, true)};
}

std::vector<std::string> Split(std::string_view text, char separator, StringSplitOptions options) {
    // The view points at the parameter, which lasts for the call; the parts are copies and do not
    // refer to it.
    return Split(text, std::string_view{&separator, 1}, options);
}

std::vector<std::string> Split(std::string_view text, std::string_view separator, StringSplitOptions options) {
    std::vector<std::string> out;
    // An empty separator would be found at `start` every time, and the loop would never advance.
    if (separator.empty()) {
        AddPart(out, text, options);
        return out;
    }
    std::size_t start{0};
    for (;;) {
        const std::size_t found = text.find(separator, start);
        if (found == std::string_view::npos) {
            // After a trailing separator `start` equals the size, which substr allows, so "a,"
            // ends with an empty part.
            AddPart(out, text.substr(start), options);
            return out;
        }
        AddPart(out, text.substr(start, found - start), options);
        // Continues behind the whole separator, so matches do not overlap: "aaa" split at "aa"
        // gives "" and "a".
        start = found + separator.size();
    }
}

std::vector<std::string> SplitAny(std::string_view text, std::string_view separators, StringSplitOptions options) {
    std::vector<std::string> out;
    std::size_t start{0};
    for (;;) {
        // Each byte of `separators` counts by itself, so a multi-byte character in it would split
        // other characters apart.
        const std::size_t found = separators.empty() ? std::string_view::npos : text.find_first_of(separators, start);
        if (found == std::string_view::npos) {
            AddPart(out, text.substr(start), options);
            return out;
        }
        AddPart(out, text.substr(start, found - start), options);
        start = found + 1;
    }
}

void SplitViews(std::string_view text, char separator, std::vector<std::string_view>& out, StringSplitOptions options) {
    // Clearing keeps the capacity, which makes a reused vector worthwhile.
    out.clear();
    std::size_t start{0};
    for (;;) {
        const std::size_t found = text.find(separator, start);
        std::string_view part =
            text.substr(start, found == std::string_view::npos ? text.size() - start : found - start);
        // Same order as in AddPart, trim and then test for empty, but done here because the parts
        // stay views.
        if (HasOption(options, StringSplitOptions::TrimEntries)) {
            part = TrimView(part);
        }
        if (!part.empty() || !HasOption(options, StringSplitOptions::RemoveEmptyEntries)) {
            out.push_back(part);
        }
        if (found == std::string_view::npos) {
            return;
        }
        start = found + 1;
    }
}

std::string Replace(std::string_view text, std::string_view oldValue, std::string_view newValue) {
    // As in Split, an empty search text would keep the loop in place.
    if (oldValue.empty()) {
        return std::string{text};
    }
    std::string out;
    out.reserve(text.size());
    std::size_t start{0};
    for (;;) {
        const std::size_t found = text.find(oldValue, start);
        if (found == std::string_view::npos) {
            out += text.substr(start);
            return out;
        }
        out += text.substr(start, found - start);
        out += newValue;
        // Resumes in the source text after the match, so inserted text is not searched again and
        // replacing "a" by "aa" ends.
        start = found + oldValue.size();
    }
}

std::string Replace(std::string_view text, char oldChar, char newChar) {
    std::string out{text};
    // Works on single bytes, so both characters must be ASCII for the text to stay valid UTF-8.
    for (char& c : out) {
        if (c == oldChar) {
            c = newChar;
        }
    }
    return out;
}

std::string PadLeft(std::string_view text, std::size_t totalWidth, char padding) {
    const std::size_t length = Utf16Length(text);
    std::string out;
    // The test also guards the unsigned subtraction; a text already wide enough is returned whole,
    // not cut. "é" padded to 3 gets two padding characters, although it has two bytes.
    if (length < totalWidth) {
        out.assign(totalWidth - length, padding);
    }
    out += text;
    return out;
}

std::string PadRight(std::string_view text, std::size_t totalWidth, char padding) {
    const std::size_t length = Utf16Length(text);
    std::string out{text};
    if (length < totalWidth) {
        out.append(totalWidth - length, padding);
    }
    return out;
}

}  // namespace runtime
