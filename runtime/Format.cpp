/*
 * Expands a composite format pattern into text appended to a caller's string. FormatImpl walks the
 * pattern once from left to right, copying literal runs and handing what follows an opening brace
 * to ParseItem, which yields the argument index, alignment and format. AppendArg then writes the
 * chosen argument onto the end of the output, and padding is added afterwards around what it
 * wrote. A malformed item raises no error: ParseItem answers npos, and FormatImpl turns that into
 * a literal copy.
 */
#include "runtime/Format.h"

#include "runtime/Strings.h"

namespace runtime::detail {
namespace {

// The format reaches numbers and objects only; bool, char and text ignore it, so "{0:N2}" with a
// string argument prints the string as it is.
void AppendArg(std::string& out, const FormatArg& arg, std::string_view format) {
    switch (arg.kind) {
        case FormatArg::Kind::Integer:
            AppendNumber(out, arg.integer, format);
            break;
        case FormatArg::Kind::Unsigned:
            AppendNumber(out, arg.unsignedInteger, format);
            break;
        case FormatArg::Kind::Float:
            AppendNumber(out, arg.single, format);
            break;
        case FormatArg::Kind::Double:
            AppendNumber(out, arg.real, format);
            break;
        case FormatArg::Kind::Bool:
            out += arg.boolean ? "True" : "False";
            break;
        case FormatArg::Kind::Char:
            out += arg.character;
            break;
        case FormatArg::Kind::Text:
            if (arg.text.data != nullptr) {
                out.append(arg.text.data, arg.text.size);
            }
            break;
        case FormatArg::Kind::Object:
            // The formatter casts the pointer back to its own type, so the two must come from the
            // same argument, and that object must still be alive.
            arg.object.formatter(out, arg.object.pointer, format);
            break;
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Parses "{index[,alignment][:format]}" starting after the '{'. Returns the position after the '}', or npos.
std::size_t ParseItem(std::string_view pattern, std::size_t pos, std::size_t& index, int& alignment,
                      std::string_view& format) {
    const auto len = pattern.size();
    // At least one digit must follow the brace directly: "{}" and "{ 0}" are malformed, while
    // spaces after the index are accepted.
    if (pos >= len || !IsDigit(pattern[pos])) {
        return std::string_view::npos;
    }
    index = 0;
    while (pos < len && IsDigit(pattern[pos])) {
        index = index * 10 + static_cast<std::size_t>(pattern[pos] - '0');
        // Checked after each digit, so index is at most 1000000 before the next multiplication and
        // cannot pass 10000009, however many digits the pattern has.
        if (index > 1000000) {
            return std::string_view::npos;
        }
        ++pos;
    }
    while (pos < len && pattern[pos] == ' ') {
        ++pos;
    }
    alignment = 0;
    if (pos < len && pattern[pos] == ',') {
        ++pos;
        while (pos < len && pattern[pos] == ' ') {
            ++pos;
        }
        bool negative{false};
        if (pos < len && pattern[pos] == '-') {
            negative = true;
            ++pos;
        }
        if (pos >= len || !IsDigit(pattern[pos])) {
            return std::string_view::npos;
        }
        int width{0};
        while (pos < len && IsDigit(pattern[pos])) {
            width = width * 10 + (pattern[pos] - '0');
            if (width > 1000000) {
                return std::string_view::npos;
            }
            ++pos;
        }
        alignment = negative ? -width : width;
        while (pos < len && pattern[pos] == ' ') {
            ++pos;
        }
    }
    format = {};
    if (pos < len && pattern[pos] == ':') {
        const std::size_t start = ++pos;
        // Either brace ends the format. Stopping at '{' makes the closing check below fail, so
        // "{0:{1}}" is malformed, not nested.
        while (pos < len && pattern[pos] != '}' && pattern[pos] != '{') {
            ++pos;
        }
        format = pattern.substr(start, pos - start);
    }
    if (pos >= len || pattern[pos] != '}') {
        return std::string_view::npos;
    }
    return pos + 1;
}

}  // namespace

void FormatImpl(std::string& out, std::string_view pattern, std::span<const FormatArg> args) {
    const auto len = pattern.size();
    std::size_t pos{0};
    while (pos < len) {
        const char ch = pattern[pos];
        if (ch == '}') {
            // "}}" is one brace; a lone one is kept as it stands.
            out += '}';
            pos += (pos + 1 < len && pattern[pos + 1] == '}') ? 2 : 1;
            continue;
        }
        if (ch != '{') {
            const std::size_t next = pattern.find_first_of("{}", pos);
            const std::size_t end = next == std::string_view::npos ? len : next;
            out.append(pattern.data() + pos, end - pos);
            pos = end;
            continue;
        }
        if (pos + 1 < len && pattern[pos + 1] == '{') {
            out += '{';
            pos += 2;
            continue;
        }
        std::size_t index{0};
        int alignment{0};
        std::string_view format;
        const std::size_t after = ParseItem(pattern, pos + 1, index, alignment, format);
        if (after == std::string_view::npos || index >= args.size()) {
            // The copy runs through the next '}', or to the end of the pattern if there is none,
            // and scanning resumes behind it: "{x} {0}" keeps "{x}" and still expands "{0}".
            const std::size_t close = pattern.find('}', pos + 1);
            const std::size_t end = close == std::string_view::npos ? len : close + 1;
            out.append(pattern.data() + pos, end - pos);
            pos = end;
            continue;
        }
        // The string may already hold earlier text, so the item's own start is kept and only what
        // follows it is measured and padded. With "{0,5}" and 42, two units against a width of 5
        // insert three spaces at start.
        const std::size_t start = out.size();
        AppendArg(out, args[index], format);
        if (alignment != 0) {
            const auto width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
            const std::size_t units = Utf16Length(std::string_view{out}.substr(start));
            if (units < width) {
                if (alignment > 0) {
                    out.insert(start, width - units, ' ');
                } else {
                    out.append(width - units, ' ');
                }
            }
        }
        pos = after;
    }
}

}  // namespace runtime::detail
