#pragma once

// Number texts with the class library's rules and en-US conventions, whatever language the user chose.
//
// Default text (no format, "G", "R"): the shortest decimal that reads back as the same value, in the precision
// of the value's own type, so 0.1f gives "0.1" and 0.1 gives "0.1" as well. Scientific notation ("1E-05",
// "1.2345679E+08") is used when the decimal exponent is -5 or less (below 0.0001), or when the number has more integer
// digits than max(its shortest digit count, 15 for double / 7 for float). -0.0 gives "-0", NaN "NaN", infinities
// "Infinity" and "-Infinity".
//
// Formatted numbers (standard "N2", "F1", "D2", "P0", "E3", "X4", "C", "G5" and custom "#0.0", "0.00",
// "#,##0.00", "00", "0.#", sections with ';', '%', literals in quotes, "\\" escapes, "E+0" exponents) round
// halves away from zero. For float and double the rounding starts from the shortest decimal form of the value
// (the digits its default text shows), so "N2" of 1.005 is "1.01", as a reader of "1.005" expects; rounding
// the exact binary value (1.00499999999999989...) would give "1.00". A value that rounds to zero loses its
// sign ("0.00", never "-0.00"). Precisions above 999 count as 999. en-US: "." decimal point, "," every three
// integer digits, "%" after the number, "$" before it, "-" in front of negatives.
//
// All functions append to the caller's string and do not allocate otherwise, so a reused buffer stays
// allocation-free.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace runtime {

namespace detail {
void AppendInteger(std::string& out, std::uint64_t magnitude, bool negative, std::uint64_t twosComplement,
                   std::string_view format);
void AppendDouble(std::string& out, double value, std::string_view format);
void AppendFloat(std::string& out, float value, std::string_view format);
}  // namespace detail

// Integers that print as numbers: every integral type but bool and the character types.
template <class T>
concept FormattableInteger =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
    !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

// Appends `value` formatted by `format` (empty: the default text).
template <FormattableInteger T>
void AppendNumber(std::string& out, T value, std::string_view format = {}) {
    using U = std::make_unsigned_t<T>;
    const bool negative = value < 0;
    const auto bits = static_cast<U>(value);
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(static_cast<U>(U{0} - bits)) : static_cast<std::uint64_t>(bits);
    detail::AppendInteger(out, magnitude, negative, static_cast<std::uint64_t>(bits), format);
}
inline void AppendNumber(std::string& out, double value, std::string_view format = {}) {
    detail::AppendDouble(out, value, format);
}
inline void AppendNumber(std::string& out, float value, std::string_view format = {}) {
    detail::AppendFloat(out, value, format);
}

// value.ToString(): the default text.
std::string ToString(float value);
std::string ToString(double value);
// "True" or "False".
std::string ToString(bool value);
template <FormattableInteger T>
std::string ToString(T value) {
    std::string out;
    AppendNumber(out, value);
    return out;
}

// value.ToString(format), e.g. ToString(1234.567, "N2") == "1,234.57".
template <class T>
requires(FormattableInteger<T> || std::same_as<T, float> || std::same_as<T, double>) std::string
    ToString(T value, std::string_view format) {
    std::string out;
    AppendNumber(out, value, format);
    return out;
}

}  // namespace runtime
