/*
 * Turns floating-point amounts of a unit into 100 ns ticks, and converts spans to and from text.
 * The From... functions share one clamping conversion. Both ToString overloads go through
 * AppendTo, which picks a standard layout or a custom format, writes the sign for the standard
 * ones, and leaves the clock digits to AppendCustom. AppendCustom works on the magnitude alone, so
 * a custom format prints a span and its negation alike. Parse walks the text once from left to
 * right and returns an error result for text it cannot accept.
 */
#include "runtime/TimeSpan.h"

#include <cmath>

#include "runtime/Format.h"
#include "runtime/PatternText.h"

namespace runtime {
namespace {

using namespace pattern_text;

// The range checks come before the cast because converting a double outside the int64 range is
// undefined. The bound is 2^63, the first double past the largest tick count. The cast drops any
// part of a tick: 0.00025 ms times 10,000 is 2.5 ticks and gives 2.
TimeSpan Interval(double value, std::int64_t scale) {
    if (std::isnan(value)) {
        return TimeSpan::Zero;
    }
    const double ticks = value * static_cast<double>(scale);
    if (ticks >= 9.2233720368547758e18) {
        return TimeSpan::MaxValue;
    }
    if (ticks <= -9.2233720368547758e18) {
        return TimeSpan::MinValue;
    }
    return TimeSpan{static_cast<std::int64_t>(ticks)};
}

// Walks the format one run of letters at a time and appends to `out` without clearing it.
void AppendCustom(std::string& out, std::int64_t ticks, std::string_view format) {
    // The magnitude of the smallest value is one tick past the int64 range; unsigned arithmetic covers it.
    const std::uint64_t magnitude = ticks < 0 ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(ticks)
                                              : static_cast<std::uint64_t>(ticks);
    const auto perDay = static_cast<std::uint64_t>(TimeSpan::TicksPerDay);
    const std::uint64_t days = magnitude / perDay;
    const std::uint64_t time = magnitude % perDay;
    // `time` is already less than a day, so hours need no modulo, while minutes and seconds do.
    // For 90 minutes, hours is 1 and minutes is 90 % 60 = 30.
    const std::uint64_t hours = time / static_cast<std::uint64_t>(TimeSpan::TicksPerHour);
    const std::uint64_t minutes = time / static_cast<std::uint64_t>(TimeSpan::TicksPerMinute) % 60;
    const std::uint64_t seconds = time / static_cast<std::uint64_t>(TimeSpan::TicksPerSecond) % 60;
    const std::uint64_t fraction = time % static_cast<std::uint64_t>(TimeSpan::TicksPerSecond);

    // The '%' is dropped only in a two-character format, so "%h" prints the hours alone. In a
    // longer format it falls to the default case and is copied.
    if (format.size() == 2 && format[0] == '%') {
        format.remove_prefix(1);
    }
    std::size_t pos{0};
    while (pos < format.size()) {
        const char ch = format[pos];
        const int count = RepeatCount(format, pos);
        switch (ch) {
            case 'd':
                // The width is clamped but `pos` moves by the full count, so surplus letters of a
                // run are consumed rather than printed as a second field. The same holds for the
                // other fields below.
                AppendPadded(out, days, count > 8 ? 8 : count);
                pos += static_cast<std::size_t>(count);
                break;
            case 'h':
                AppendPadded(out, hours, count >= 2 ? 2 : 1);
                pos += static_cast<std::size_t>(count);
                break;
            case 'm':
                AppendPadded(out, minutes, count >= 2 ? 2 : 1);
                pos += static_cast<std::size_t>(count);
                break;
            case 's':
                AppendPadded(out, seconds, count >= 2 ? 2 : 1);
                pos += static_cast<std::size_t>(count);
                break;
            case 'f':
            case 'F': {
                const int digits = count > 7 ? 7 : count;
                AppendFraction(out, fraction, digits, ch == 'F');
                pos += static_cast<std::size_t>(count);
                break;
            }
            case '\'':
            case '"':
            case '\\':
                // AppendLiteral returns the position to continue from, so letters inside quotes
                // are not read as fields.
                pos = AppendLiteral(out, format, pos);
                break;
            default:
                out += ch;
                ++pos;
                break;
        }
    }
}

}  // namespace

TimeSpan TimeSpan::FromMilliseconds(double value) { return Interval(value, TicksPerMillisecond); }
TimeSpan TimeSpan::FromSeconds(double value) { return Interval(value, TicksPerSecond); }
TimeSpan TimeSpan::FromMinutes(double value) { return Interval(value, TicksPerMinute); }
TimeSpan TimeSpan::FromHours(double value) { return Interval(value, TicksPerHour); }
TimeSpan TimeSpan::FromDays(double value) { return Interval(value, TicksPerDay); }

std::string TimeSpan::ToString() const {
    std::string out;
    // The empty format selects the same layout as "c".
    AppendTo(out, {});
    return out;
}

std::string TimeSpan::ToString(std::string_view format) const {
    std::string out;
    AppendTo(out, format);
    return out;
}

// The one-letter standard formats are compared first and return early; what is left is treated as
// custom. Text already in `out` is kept.
void TimeSpan::AppendTo(std::string& out, std::string_view format) const {
    const bool negative = ticks_ < 0;
    // Negating in unsigned arithmetic also works for MinValue, whose magnitude does not fit in
    // int64.
    const std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(ticks_)
                                             : static_cast<std::uint64_t>(ticks_);
    const auto perDay = static_cast<std::uint64_t>(TicksPerDay);
    const std::uint64_t days = magnitude / perDay;
    const std::uint64_t fraction = magnitude % static_cast<std::uint64_t>(TicksPerSecond);
    if (format.empty() || format == "c" || format == "t" || format == "T") {
        if (negative) {
            out += '-';
        }
        // AppendCustom's hours exclude whole days, so the day count has to be written here. It is
        // left out when zero: 26 hours gives "1.02:00:00", 2 hours gives "02:00:00".
        if (days != 0) {
            AppendPadded(out, days, 1);
            out += '.';
        }
        AppendCustom(out, ticks_, "hh':'mm':'ss");
        if (fraction != 0) {
            out += '.';
            // Half a second is 5,000,000 ticks and prints as ".5000000" here, but as ".5" in "g",
            // which drops trailing zeros.
            AppendFraction(out, fraction, 7, false);
        }
        return;
    }
    if (format == "g") {
        if (negative) {
            out += '-';
        }
        if (days != 0) {
            AppendPadded(out, days, 1);
            out += ':';
        }
        AppendCustom(out, ticks_, "h':'mm':'ss");
        if (fraction != 0) {
            out += '.';
            AppendFraction(out, fraction, 7, true);
        }
        return;
    }
    if (format == "G") {
        if (negative) {
            out += '-';
        }
        // This layout has no optional parts: 1.5 seconds prints as "0:00:00:01.5000000".
        AppendCustom(out, ticks_, "d':'hh':'mm':'ss'.'fffffff");
        return;
    }
    AppendCustom(out, ticks_, format);
}

Result<TimeSpan> TimeSpan::Parse(std::string_view text) {
    // Built before trimming, so the message quotes the text as the caller passed it.
    const Error failure{Format("String '{0}' was not recognized as a valid TimeSpan.", text)};
    std::string_view s{text};
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    bool negative{false};
    if (!s.empty() && s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    // Takes at most `maxDigits` digits off the front of `s` and fails if there are none. Further
    // digits stay in `s`, where the next separator or end check rejects them; the limits also keep
    // `value` far from overflow.
    auto readNumber = [&s](std::int64_t& value, int maxDigits) {
        std::size_t n{0};
        value = 0;
        while (n < s.size() && s[n] >= '0' && s[n] <= '9' && static_cast<int>(n) < maxDigits) {
            value = value * 10 + (s[n] - '0');
            ++n;
        }
        s.remove_prefix(n);
        return n > 0;
    };
    std::int64_t first{0};
    // What this number means depends on what follows it: "5" is five days, "5.06:00" is five days
    // and six hours, and "5:30" is five hours and thirty minutes.
    if (!readNumber(first, 8)) {
        return failure;
    }
    std::int64_t days{0};
    std::int64_t hours{0};
    std::int64_t minutes{0};
    std::int64_t seconds{0};
    std::int64_t fraction{0};
    if (s.empty()) {
        days = first;
    } else {
        if (s.front() == '.') {
            days = first;
            s.remove_prefix(1);
            if (!readNumber(hours, 2)) {
                return failure;
            }
        } else {
            hours = first;
        }
        if (s.empty() || s.front() != ':') {
            return failure;
        }
        s.remove_prefix(1);
        if (!readNumber(minutes, 2)) {
            return failure;
        }
        if (!s.empty() && s.front() == ':') {
            s.remove_prefix(1);
            if (!readNumber(seconds, 2)) {
                return failure;
            }
            if (!s.empty() && s.front() == '.') {
                s.remove_prefix(1);
                const std::size_t before = s.size();
                if (!readNumber(fraction, 7)) {
                    return failure;
                }
                // Scales the digits read to ticks: ".5" has one digit, so 5 is multiplied by ten
                // six times and becomes 5,000,000.
                for (std::size_t digits = before - s.size(); digits < 7; ++digits) {
                    fraction *= 10;
                }
            }
        }
        // Anything left over fails too, such as an eighth fraction digit or a trailing letter.
        if (!s.empty() || hours > 23 || minutes > 59 || seconds > 59) {
            return failure;
        }
    }
    // Must precede the multiplication below: eight digits allow 99,999,999 days, whose ticks would
    // overflow int64.
    if (days > MaxValue.Days()) {
        return failure;
    }
    std::int64_t ticks{0};
    // The largest day count fits by itself but not with every time of day, so the sum is checked
    // as well. "1.02:03:04.5" adds up to 937,845,000,000 ticks.
    if (__builtin_add_overflow(days * TicksPerDay,
                               hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond + fraction,
                               &ticks)) {
        return failure;
    }
    return TimeSpan{negative ? -ticks : ticks};
}

}  // namespace runtime
