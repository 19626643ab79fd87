// DateTime texts with the en-US conventions: the standard one-letter formats, custom patterns and the reading
// of the forms the app writes.

#include "runtime/DateTime.h"
#include "runtime/DateTimeNames.h"
#include "runtime/Format.h"
#include "runtime/PatternText.h"
#include "runtime/Strings.h"

namespace runtime {
namespace {

using namespace datetime_names;
using namespace pattern_text;

void AppendOffset(std::string& out, int offsetMinutes, int count) {
    // The sign is written apart, so the division and remainder below work on a positive number:
    // -330 gives "-5" for count 1, "-05" for 2 and "-05:30" from 3 on. Zero takes a plus.
    out += offsetMinutes < 0 ? '-' : '+';
    const int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    AppendPadded(out, magnitude / 60, count >= 2 ? 2 : 1);
    if (count >= 3) {
        out += ':';
        AppendPadded(out, magnitude % 60, 2);
    }
}

void AppendCustom(std::string& out, const DateTime& value, std::string_view format) {
    int year{0};
    int month{0};
    int day{0};
    value.GetDate(year, month, day);
    const int hour = value.Hour();
    // The percent sign lets one letter be a custom pattern: "%d" has two characters, so
    // FindStandard passes it over and it arrives here as the day number instead of the short date.
    if (format.size() == 2 && format[0] == '%') {
        format.remove_prefix(1);
    }
    std::size_t pos{0};
    while (pos < format.size()) {
        const char ch = format[pos];
        const int count = RepeatCount(format, pos);
        // The step over the format is the whole run of equal letters, unless a case below sets
        // another.
        auto advance = static_cast<std::size_t>(count);
        switch (ch) {
            case 'd':
                if (count <= 2) {
                    AppendPadded(out, day, count);
                } else if (count == 3) {
                    out += DayAbbreviations[static_cast<int>(value.DayOfWeek())];
                } else {
                    out += DayNames[static_cast<int>(value.DayOfWeek())];
                }
                break;
            case 'M':
                if (count <= 2) {
                    AppendPadded(out, month, count);
                } else if (count == 3) {
                    out += MonthAbbreviations[month - 1];
                } else {
                    out += MonthNames[month - 1];
                }
                break;
            case 'y':
                if (count <= 2) {
                    // The last two digits of the year: 2005 gives "5" for "y" and "05" for "yy".
                    AppendPadded(out, year % 100, count);
                } else {
                    AppendPadded(out, year, count);
                }
                break;
            case 'h':
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                AppendPadded(out, hour % 12 == 0 ? 12 : hour % 12, count >= 2 ? 2 : 1);
                break;
            case 'H':
                AppendPadded(out, hour, count >= 2 ? 2 : 1);
                break;
            case 'm':
                AppendPadded(out, value.Minute(), count >= 2 ? 2 : 1);
                break;
            case 's':
                AppendPadded(out, value.Second(), count >= 2 ? 2 : 1);
                break;
            case 'f':
            case 'F': {
                // A tick is the seventh decimal of a second, so there are no more digits to show.
                // Letters beyond the seventh are still consumed, because advance keeps the full
                // count.
                const int digits = count > 7 ? 7 : count;
                const std::size_t before = out.size();
                AppendFraction(out, static_cast<std::uint64_t>(value.Ticks() % TimeSpan::TicksPerSecond), digits,
                               ch == 'F');
                // An all-zero "F" fraction also drops the decimal point before it.
                if (ch == 'F' && out.size() == before && !out.empty() && out.back() == '.') {
                    out.pop_back();
                }
                break;
            }
            case 't':
                if (count == 1) {
                    out += hour < 12 ? 'A' : 'P';
                } else {
                    out += hour < 12 ? "AM" : "PM";
                }
                break;
            case 'g':
                out += "A.D.";
                break;
            case 'K':
                // K has no longer forms, so each one stands for itself. An Unspecified value
                // writes nothing.
                advance = 1;
                if (value.Kind() == DateTimeKind::Utc) {
                    out += 'Z';
                } else if (value.Kind() == DateTimeKind::Local) {
                    AppendOffset(out, value.UtcOffsetMinutes(), 3);
                }
                break;
            case 'z':
                // Utc and Unspecified values have offset 0 and show "+00:00" for "zzz", unlike K.
                AppendOffset(out, value.UtcOffsetMinutes(), count);
                break;
            case '\'':
            case '"':
            case '\\':
                // AppendLiteral answers a position in the format, while advance is a distance from
                // pos.
                advance = AppendLiteral(out, format, pos) - pos;
                break;
            default:
                // ':' and '/' are the en-US separators, so they and every other character are copied.
                out += ch;
                advance = 1;
                break;
        }
        pos += advance;
    }
}

}  // namespace

std::string DateTime::ToString() const {
    std::string out;
    AppendTo(out, {});
    return out;
}

std::string DateTime::ToString(std::string_view format) const {
    std::string out;
    AppendTo(out, format);
    return out;
}

void DateTime::AppendTo(std::string& out, std::string_view format) const {
    if (format.empty()) {
        format = "G";
    }
    // A single letter that is not in the table falls through and is treated as a custom pattern,
    // so "H" writes the bare hour.
    if (const StandardPattern* standard = FindStandard(format)) {
        // The custom writer does not convert between zones, so patterns shown in UTC get a
        // converted value. For a Local value at +120 minutes, 14:00 is written as 12:00.
        AppendCustom(out, standard->utc ? ToUniversalTime() : *this, standard->pattern);
        return;
    }
    AppendCustom(out, *this, format);
}

}  // namespace runtime
