/*
 * Reads and writes JSON text for two nlohmann value types through one set of templates. Parse
 * turns the library's exceptions into a Result error and refuses text nested too deep. Write walks
 * a value recursively and appends to a single string, sending strings and keys through
 * AppendEscaped and floating-point numbers through AppendNumberText. The library's own serializer
 * is not used, so number text and escaping are decided here.
 */
#include "runtime/Json.h"

#include <charconv>

#include "runtime/Format.h"
#include "runtime/NumberFormat.h"
#include "runtime/Utf8.h"

namespace runtime {
namespace {

template <class BasicJson>
Result<BasicJson> Parse(std::string_view text) {
    bool tooDeep{false};
    // Returning true keeps every element; the callback only raises the flag, and parsing goes on
    // to the end. Malformed text that is also too deep therefore reports the syntax error, since
    // the exception comes before the flag is looked at.
    typename BasicJson::parser_callback_t watchDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t,
                                                                  BasicJson&) {
        if (depth > MaxJsonDepth) {
            tooDeep = true;
        }
        return true;
    };
    try {
        BasicJson value = BasicJson::parse(text.begin(), text.end(), watchDepth);
        if (tooDeep) {
            return Error{Format("JSON nested deeper than {0} levels", MaxJsonDepth)};
        }
        return value;
    } catch (const std::exception& e) {
        return Error{e.what()};
    }
}

void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char Hex[]{"0123456789abcdef"};
    out += '"';
    std::size_t pos{0};
    while (pos < text.size()) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        // This branch has no ++pos of its own: DecodeUtf8 has to move pos past the bytes it read,
        // or the loop would not end.
        if (byte >= 0x80U) {
            AppendUtf8(out, DecodeUtf8(text, pos));
            continue;
        }
        ++pos;
        switch (byte) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20U) {
                    out += "\\u00";
                    out += Hex[byte >> 4U];
                    out += Hex[byte & 0xFU];
                } else {
                    out += static_cast<char>(byte);
                }
                break;
        }
    }
    out += '"';
}

void AppendNumberText(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // Record fields of type float arrive here widened to double; write them as the float they were.
    const auto single = static_cast<float>(value);
    // 0.5 survives the trip through float and takes the float path; the double 0.1 comes back as
    // 0.10000000149011612, differs, and is written as a double.
    if (static_cast<double>(single) == value) {
        AppendNumber(out, single);
    } else {
        AppendNumber(out, value);
    }
}

// Recurses once per nesting level, so stack use grows with depth. MaxJsonDepth bounds this for
// parsed values, but not for values built in code.
template <class BasicJson>
void Write(std::string& out, const BasicJson& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::discarded:
            out += "null";
            break;
        case nlohmann::json::value_t::boolean:
            out += value.template get<bool>() ? "true" : "false";
            break;
        // Integers keep their own 64-bit path; passing through double could change values beyond
        // 2^53.
        case nlohmann::json::value_t::number_integer:
            AppendNumber(out, value.template get<std::int64_t>());
            break;
        case nlohmann::json::value_t::number_unsigned:
            AppendNumber(out, value.template get<std::uint64_t>());
            break;
        case nlohmann::json::value_t::number_float:
            AppendNumberText(out, value.template get<double>());
            break;
        case nlohmann::json::value_t::string:
            AppendEscaped(out, value.template get_ref<const typename BasicJson::string_t&>());
            break;
        case nlohmann::json::value_t::array: {
            out += '[';
            bool first{true};
            for (const auto& element : value) {
                if (!first) {
                    out += ',';
                }
                first = false;
                Write(out, element);
            }
            out += ']';
            break;
        }
        case nlohmann::json::value_t::object: {
            out += '{';
            bool first{true};
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) {
                    out += ',';
                }
                first = false;
                AppendEscaped(out, it.key());
                out += ':';
                Write(out, it.value());
            }
            out += '}';
            break;
        }
        // JSON text has no binary type, so parsing does not produce this kind; an empty array
        // stands in and the bytes are not written.
        case nlohmann::json::value_t::binary:
            out += "[]";
            break;
    }
}

}  // namespace

Result<Json> ParseJson(std::string_view text) { return Parse<Json>(text); }
Result<OrderedJson> ParseOrderedJson(std::string_view text) { return Parse<OrderedJson>(text); }

std::string ToJsonCompact(const OrderedJson& value) {
    std::string out;
    Write(out, value);
    return out;
}

std::string ToJsonCompact(const Json& value) {
    std::string out;
    Write(out, value);
    return out;
}

}  // namespace runtime
