// DateTime texts with the en-US conventions: the standard one-letter formats, custom patterns and the reading
// of the forms the app writes.

#include <charconv>

#include "runtime/DateTime.h"
#include "runtime/DateTimeNames.h"
#include "runtime/Format.h"
#include "runtime/Strings.h"

namespace runtime {
namespace {

using namespace datetime_names;

void AppendPadded(std::string& out, long long value, int minDigits) {
    char text[24];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    for (auto n = static_cast<int>(end - text); n < minDigits; ++n) {
        out += '0';
    }
    out.append(text, end);
}

int RepeatCount(std::string_view format, std::size_t pos) {
    std::size_t end{pos + 1};
    while (end < format.size() && format[end] == format[pos]) {
        ++end;
    }
    return static_cast<int>(end - pos);
}

void AppendOffset(std::string& out, int offsetMinutes, int count) {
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
    if (format.size() == 2 && format[0] == '%') {
        format.remove_prefix(1);
    }
    std::size_t pos{0};
    while (pos < format.size()) {
        const char ch = format[pos];
        const int count = RepeatCount(format, pos);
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
                AppendPadded(out, year % 100, count);
            } else {
                AppendPadded(out, year, count);
            }
            break;
        case 'h':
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
            const int digits = count > 7 ? 7 : count;
            long long fraction = value.Ticks() % TimeSpan::TicksPerSecond;
            for (int i = digits; i < 7; ++i) {
                fraction /= 10;
            }
            char text[8];
            for (int i = digits - 1; i >= 0; --i) {
                text[i] = static_cast<char>('0' + fraction % 10);
                fraction /= 10;
            }
            int n{digits};
            if (ch == 'F') {
                while (n > 0 && text[n - 1] == '0') {
                    --n;
                }
                // An all-zero "F" fraction also drops the decimal point before it.
                if (n == 0 && !out.empty() && out.back() == '.') {
                    out.pop_back();
                }
            }
            out.append(text, static_cast<std::size_t>(n));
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
            advance = 1;
            if (value.Kind() == DateTimeKind::Utc) {
                out += 'Z';
            } else if (value.Kind() == DateTimeKind::Local) {
                AppendOffset(out, value.UtcOffsetMinutes(), 3);
            }
            break;
        case 'z':
            AppendOffset(out, value.UtcOffsetMinutes(), count);
            break;
        case '\'':
        case '"': {
            const std::size_t close = format.find(ch, pos + 1);
            const std::size_t end = close == std::string_view::npos ? format.size() : close;
            out.append(format.substr(pos + 1, end - pos - 1));
            advance = (close == std::string_view::npos ? format.size() : close + 1) - pos;
            break;
        }
        case '\\':
            if (pos + 1 < format.size()) {
                out += format[pos + 1];
            }
            advance = 2;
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
    if (const StandardPattern* standard = FindStandard(format)) {
        AppendCustom(out, standard->utc ? ToUniversalTime() : *this, standard->pattern);
        return;
    }
    AppendCustom(out, *this, format);
}

}  // namespace runtime
