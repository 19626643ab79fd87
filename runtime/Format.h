#pragma once

// Composite formatting with the class library's rules and en-US conventions:
//
//   runtime::Format("Cannot set scanning to {0}. Bluetooth is {1}", true, state)
//   runtime::Format("{0:D2}:{1:D2}:{2:D2}", h, m, s)      // "01:02:03"
//   runtime::Format("{0,5}|{1,-4}|{2:N2}", 42, "ab", 1234.567)   // "   42|ab  |1,234.57"
//
// An item is {index[,alignment][:format]}; "{{" and "}}" stand for braces. A positive alignment pads on the
// left, a negative one on the right, counting UTF-16 code units as the class library does.
//
// Arguments: integers and floating point (see NumberFormat.h for the default texts and the formats), bool
// ("True"/"False"), char, std::string / std::string_view / const char* (a null pointer prints nothing), and any
// type with a ToString() member or a ToString(value) function found next to it. A type whose ToString member
// takes a format string receives the item's format, as IFormattable does; one with an
// AppendTo(std::string&, std::string_view format) member (DateTime, TimeSpan) writes straight into the text.
//
// A malformed item or an index without an argument is a programmer's mistake; rather than stop a log line it
// is copied into the text unchanged, where a test sees it.
//
// Format appends into one string that it reserves once; FormatTo appends to a caller's buffer, which stays
// allocation-free once it has grown.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/NumberFormat.h"

namespace runtime {

namespace detail {

template <class T>
concept HasAppendTo = requires(const T& value, std::string& out, std::string_view format) {
    value.AppendTo(out, format);
};
template <class T>
concept HasFormatToString = requires(const T& value, std::string_view format) {
    { value.ToString(format) } -> std::convertible_to<std::string_view>;
};
template <class T>
concept HasToString = requires(const T& value) {
    { value.ToString() } -> std::convertible_to<std::string_view>;
};
template <class T>
concept HasFreeToString = requires(const T& value) {
    { ToString(value) } -> std::convertible_to<std::string_view>;
};

// One argument, type-erased without allocation. Objects are referred to, not copied: a FormatArg lives only
// for the duration of one Format call.
class FormatArg {
public:
    enum class Kind : std::uint8_t { Integer, Unsigned, Float, Double, Bool, Char, Text, Object };
    using ObjectFormatter = void (*)(std::string& out, const void* object, std::string_view format);

    Kind kind{Kind::Text};
    union {
        std::int64_t integer;
        std::uint64_t unsignedInteger;
        float single;
        double real;
        bool boolean;
        char character;
        struct {
            const char* data;
            std::size_t size;
        } text;
        struct {
            const void* pointer;
            ObjectFormatter formatter;
        } object;
    };

    FormatArg() : text{nullptr, 0} {}
};

void FormatImpl(std::string& out, std::string_view pattern, std::span<const FormatArg> args);

template <class T>
void FormatObject(std::string& out, const void* object, std::string_view format) {
    const T& value = *static_cast<const T*>(object);
    if constexpr (HasAppendTo<T>) {
        value.AppendTo(out, format);
    } else if constexpr (HasFormatToString<T>) {
        if (format.empty()) {
            if constexpr (HasToString<T>) {
                out += std::string_view{value.ToString()};
                return;
            }
        }
        out += std::string_view{value.ToString(format)};
    } else if constexpr (HasToString<T>) {
        out += std::string_view{value.ToString()};
    } else {
        out += std::string_view{ToString(value)};
    }
}

template <class T>
FormatArg MakeArg(const T& value) {
    FormatArg arg;
    using D = std::remove_cvref_t<T>;
    if constexpr (std::same_as<D, bool>) {
        arg.kind = FormatArg::Kind::Bool;
        arg.boolean = value;
    } else if constexpr (std::same_as<D, char>) {
        arg.kind = FormatArg::Kind::Char;
        arg.character = value;
    } else if constexpr (FormattableInteger<D> && std::is_signed_v<D>) {
        arg.kind = FormatArg::Kind::Integer;
        arg.integer = static_cast<std::int64_t>(value);
    } else if constexpr (FormattableInteger<D>) {
        arg.kind = FormatArg::Kind::Unsigned;
        arg.unsignedInteger = static_cast<std::uint64_t>(value);
    } else if constexpr (std::same_as<D, float>) {
        arg.kind = FormatArg::Kind::Float;
        arg.single = value;
    } else if constexpr (std::same_as<D, double> || std::same_as<D, long double>) {
        arg.kind = FormatArg::Kind::Double;
        arg.real = static_cast<double>(value);
    } else if constexpr (std::is_convertible_v<const D&, std::string_view> && !std::is_pointer_v<D> &&
                         !std::is_array_v<D>) {
        const std::string_view view{value};
        arg.kind = FormatArg::Kind::Text;
        arg.text = {view.data(), view.size()};
    } else if constexpr (std::is_array_v<D> || std::same_as<D, const char*> || std::same_as<D, char*>) {
        const char* p = value;
        arg.kind = FormatArg::Kind::Text;
        arg.text = {p, p == nullptr ? 0 : std::char_traits<char>::length(p)};
    } else if constexpr (std::same_as<D, std::nullptr_t>) {
        arg.kind = FormatArg::Kind::Text;
        arg.text = {nullptr, 0};
    } else {
        static_assert(HasAppendTo<D> || HasFormatToString<D> || HasToString<D> || HasFreeToString<D>,
                      "runtime::Format: give this type a ToString() member or a ToString(value) function "
                      "(enumerations print their names, so they need one too)");
        arg.kind = FormatArg::Kind::Object;
        arg.object = {static_cast<const void*>(&value), &FormatObject<D>};
    }
    return arg;
}

}  // namespace detail

// Appends the formatted text to `out`.
template <class... Args>
void FormatTo(std::string& out, std::string_view pattern, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        detail::FormatImpl(out, pattern, {});
    } else {
        const detail::FormatArg list[] = {detail::MakeArg(args)...};
        detail::FormatImpl(out, pattern, list);
    }
}

template <class... Args>
[[nodiscard]] std::string Format(std::string_view pattern, const Args&... args) {
    std::string out;
    out.reserve(pattern.size() + 16 * sizeof...(Args));
    FormatTo(out, pattern, args...);
    return out;
}

}  // namespace runtime
