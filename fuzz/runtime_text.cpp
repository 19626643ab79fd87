// Fuzzes the text rules of runtime/ with arbitrary input: composite and number format patterns, date and time
// patterns, the date, time-span, number and JSON readers, and the string rules. The first byte picks the
// rule; the rest is the text (split at the first NUL where a rule takes two). Besides crashes it checks a few
// properties: what the JSON writer writes reads back, casing keeps the UTF-16 length, and a date written with
// the round-trip pattern reads back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/DateTime.h"
#include "runtime/Format.h"
#include "runtime/Json.h"
#include "runtime/NumberFormat.h"
#include "runtime/NumberParse.h"
#include "runtime/Strings.h"
#include "runtime/TimeSpan.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view text{reinterpret_cast<const char*>(data + 1), size - 1};
    const std::size_t nul = text.find('\0');
    const std::string_view first = text.substr(0, nul);
    const std::string_view second = nul == std::string_view::npos ? std::string_view{} : text.substr(nul + 1);
    const runtime::DateTime sample{2025, 3, 9, 14, 5, 7, 250};

    switch (data[0] % 10) {
        case 0:
            // Each item may pad to a million characters, as the class library allows; a short pattern keeps one
            // run's text below the fuzzer's allocation limit.
            if (text.size() > 1024) {
                break;
            }
            (void)runtime::Format(text, 1234.567, -42, 0.1f, true, "text", sample,
                                  runtime::TimeSpan::FromSeconds(65.25));
            break;
        case 1:
            (void)runtime::ToString(-1234.5678, text);
            (void)runtime::ToString(0.0, text);
            (void)runtime::ToString(std::int64_t{-9223372036854775807LL - 1}, text);
            (void)runtime::ToString(1e300, text);
            (void)runtime::ToString(5e-324, text);
            break;
        case 2:
            (void)sample.ToString(text);
            (void)runtime::DateTime::MaxValue.ToString(text);
            (void)runtime::TimeSpan::MinValue.ToString(text);
            break;
        case 3:
            if (const auto parsed = runtime::DateTime::Parse(text)) {
                Require(parsed->Ticks() >= 0 && parsed->Ticks() <= runtime::DateTime::MaxTicks);
                const auto back = runtime::DateTime::ParseExact(parsed->ToString("o"), "o");
                Require(back && back->Ticks() == parsed->Ticks());
            }
            break;
        case 4:
            (void)runtime::DateTime::ParseExact(first, second);
            break;
        case 5:
            (void)runtime::TimeSpan::Parse(text);
            break;
        case 6:
            (void)runtime::ParseDouble(text);
            (void)runtime::ParseFloat(text);
            (void)runtime::ParseInt32(text);
            (void)runtime::ParseUInt64(text);
            break;
        case 7:
            if (const auto parsed = runtime::ParseOrderedJson(text)) {
                const std::string written = runtime::ToJsonCompact(*parsed);
                Require(runtime::ParseOrderedJson(written).has_value());
            }
            break;
        case 8: {
            const std::string upper = runtime::ToUpperInvariant(text);
            Require(runtime::Utf16Length(upper) == runtime::Utf16Length(text));
            Require(runtime::Utf16Length(runtime::ToLowerInvariant(text)) == runtime::Utf16Length(text));
            (void)runtime::EqualsIgnoreCase(first, second);
            (void)runtime::CompareOrdinal(first, second);
            (void)runtime::IndexOf(first, second, 1, runtime::StringComparison::OrdinalIgnoreCase);
            break;
        }
        default:
            (void)runtime::Split(first, second, runtime::StringSplitOptions::TrimEntries);
            (void)runtime::Trim(first, second);
            (void)runtime::Substring(text, 3, 5);
            (void)runtime::Replace(first, second, "x");
            break;
    }
    return 0;
}
