// Reading DateTime texts: the lenient Parse of the forms the app writes and the exact ParseExact.

#include "runtime/DateTime.h"
#include "runtime/DateTimeNames.h"
#include "runtime/Format.h"
#include "runtime/PatternText.h"
#include "runtime/Strings.h"

namespace runtime {
namespace {

using namespace datetime_names;
using namespace pattern_text;

// A read position in the text with the small steps both readers need.
class Cursor {
public:
    // The cursor only views the text, which must outlive it. The position never passes the end,
    // which keeps the substr call in AcceptIgnoreCase from throwing.
    explicit Cursor(std::string_view text) : text_{text} {}

    [[nodiscard]] bool AtEnd() const { return pos_ >= text_.size(); }
    [[nodiscard]] char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    bool Accept(char c) {
        // Peek answers a null character at the end, so the second test keeps Accept('\0') from
        // stepping past it.
        if (Peek() == c && !AtEnd()) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool AcceptIgnoreCase(std::string_view word) {
        if (EqualsIgnoreCase(text_.substr(pos_, word.size()), word)) {
            pos_ += word.size();
            return true;
        }
        return false;
    }

    // Between `minDigits` and `maxDigits` decimal digits.
    bool ReadNumber(int minDigits, int maxDigits, int& value, int* digitsRead = nullptr) {
        // Takes as many digits as allowed and does not step back on failure: with limits 2 and 2,
        // "123" yields 12 and leaves the 3, while "1:" fails with the 1 already consumed. Callers
        // therefore give up after a failure.
        int n{0};
        value = 0;
        while (n < maxDigits && !AtEnd() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
            ++n;
        }
        if (digitsRead != nullptr) {
            *digitsRead = n;
        }
        return n >= minDigits;
    }

    // One of the names (longest first is up to the caller); `index` is its position in the list.
    template <std::size_t N>
    bool ReadName(const std::string_view (&names)[N], int& index) {
        // The first name that matches the start of the remaining text wins, and what follows it
        // stays unread: "March" against the abbreviations takes "Mar" and leaves "ch".
        for (std::size_t i = 0; i < N; ++i) {
            if (AcceptIgnoreCase(names[i])) {
                index = static_cast<int>(i);
                return true;
            }
        }
        return false;
    }

    void SkipSpaces() {
        while (!AtEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t')) {
            ++pos_;
        }
    }

private:
    std::string_view text_;
    std::size_t pos_{0};
};

// What a text has given so far. Fields it does not mention keep these defaults, so a time alone
// lands on 0001-01-01 and a date alone at midnight. Ranges are not checked until Build.
struct Parts {
    int year{1};
    int month{1};
    int day{1};
    int hour{0};
    int minute{0};
    int second{0};
    long long fraction{0};  // ticks below one second
    int designator{-1};     // -1 none, 0 AM, 1 PM
    // Set by a numeric offset, whereas utc is set by "Z". Either makes the result Utc, but only
    // this one shifts the time.
    bool hasOffset{false};
    bool utc{false};
    int offsetMinutes{0};
};

bool ReadFraction(Cursor& cursor, int minDigits, int maxDigits, long long& fraction) {
    int value{0};
    int digits{0};
    if (!cursor.ReadNumber(minDigits, maxDigits, value, &digits)) {
        return false;
    }
    fraction = value;
    // Scales the digits read to seven places, which are ticks: "25" becomes 25 * 100,000 =
    // 2,500,000, a quarter of a second.
    for (int i = digits; i < 7; ++i) {
        fraction *= 10;
    }
    return true;
}

bool ReadOffset(Cursor& cursor, Parts& parts, bool requireMinutes) {
    const char sign = cursor.Peek();
    if (sign != '+' && sign != '-') {
        return false;
    }
    cursor.Accept(sign);
    int hours{0};
    int minutes{0};
    if (!cursor.ReadNumber(1, 2, hours)) {
        return false;
    }
    // The colon is optional even when minutes are required, so "+0530" and "+05:30" read alike.
    // Once a colon is there, two minute digits must follow.
    const bool colon = cursor.Accept(':');
    if ((colon || requireMinutes) && !cursor.ReadNumber(2, 2, minutes)) {
        return false;
    }
    if (!colon && !requireMinutes) {
        // Takes minutes if there are some. After "+05" nothing is read and minutes stay 0, which
        // is no failure.
        cursor.ReadNumber(0, 2, minutes);
    }
    if (hours > 14 || minutes > 59) {
        return false;
    }
    parts.hasOffset = true;
    parts.offsetMinutes = (sign == '-' ? -1 : 1) * (hours * 60 + minutes);
    return true;
}

Result<DateTime> Build(const Parts& parts, std::string_view text) {
    int hour{parts.hour};
    if (parts.designator >= 0) {
        // With AM or PM the hour must be on the 12-hour clock, so "13:00 PM" is refused.
        if (hour < 0 || hour > 12) {
            return Error{Format("String '{0}' was not recognized as a valid DateTime.", text)};
        }
        // The remainder turns 12 into 0 before the half day is added: 12 AM is 0, 12 PM is 12 and
        // 2 PM is 14.
        hour = hour % 12 + (parts.designator == 1 ? 12 : 0);
    }
    // Create refuses impossible parts such as February 30. Milliseconds are passed as 0 because
    // the fraction, which is finer, is added in ticks afterwards.
    auto value = DateTime::Create(parts.year, parts.month, parts.day, hour, parts.minute, parts.second, 0,
                                  parts.utc || parts.hasOffset ? DateTimeKind::Utc : DateTimeKind::Unspecified);
    if (!value) {
        return Error{Format("String '{0}' was not recognized as a valid DateTime.", text)};
    }
    DateTime result = value->AddTicks(parts.fraction);
    if (parts.hasOffset) {
        // The text holds local time ahead of UTC by the offset, so it is subtracted: 14:00 with
        // "+02:00" becomes 12:00 Utc.
        result = result.AddMinutes(-parts.offsetMinutes);
    }
    return result;
}

// h:mm[:ss[.f+]], the hour with `minHourDigits` to 2 digits.
bool ReadTimeOfDay(Cursor& c, Parts& p, int minHourDigits) {
    if (!(c.ReadNumber(minHourDigits, 2, p.hour) && c.Accept(':') && c.ReadNumber(2, 2, p.minute))) {
        return false;
    }
    // Seconds are optional, but a fraction is only read after them. In "5:07.5" the ".5" stays
    // unread, and the end-of-text test in Parse then refuses the text.
    if (c.Accept(':')) {
        if (!c.ReadNumber(2, 2, p.second)) {
            return false;
        }
        if (c.Accept('.') && !ReadFraction(c, 1, 7, p.fraction)) {
            return false;
        }
    }
    return true;
}

// yyyy-MM-dd[(T| )HH:mm[:ss[.f+]]][Z|+hh:mm]
bool ReadIso(Cursor& c, Parts& p) {
    if (!(c.ReadNumber(4, 4, p.year) && c.Accept('-') && c.ReadNumber(2, 2, p.month) && c.Accept('-') &&
          c.ReadNumber(2, 2, p.day))) {
        return false;
    }
    // Once the separator is taken a time must follow, so a date with a bare "T" fails.
    if (c.Accept('T') || c.Accept(' ')) {
        if (!ReadTimeOfDay(c, p, 2)) {
            return false;
        }
    }
    if (c.Accept('Z')) {
        p.utc = true;
    } else if (c.Peek() == '+' || c.Peek() == '-') {
        return ReadOffset(c, p, false);
    }
    return true;
}

// M/d/yyyy[ h:mm[:ss[.f+]][ AM|PM]]
bool ReadUs(Cursor& c, Parts& p) {
    if (!(c.ReadNumber(1, 2, p.month) && c.Accept('/') && c.ReadNumber(1, 2, p.day) && c.Accept('/') &&
          c.ReadNumber(4, 4, p.year))) {
        return false;
    }
    c.SkipSpaces();
    // A date alone is complete and keeps midnight from the defaults.
    if (c.AtEnd()) {
        return true;
    }
    if (!ReadTimeOfDay(c, p, 1)) {
        return false;
    }
    c.SkipSpaces();
    // Without AM or PM the designator stays -1 and Build takes the hour on the 24-hour clock, so
    // "3/9/2025 14:05" is accepted.
    if (c.AcceptIgnoreCase("AM")) {
        p.designator = 0;
    } else if (c.AcceptIgnoreCase("PM")) {
        p.designator = 1;
    }
    return true;
}

// Walks the pattern as AppendCustom does, but consumes text instead of writing it. The first
// element that does not match ends the reading.
bool ReadExact(Cursor& c, std::string_view format, Parts& p) {
    if (format.size() == 2 && format[0] == '%') {
        format.remove_prefix(1);
    }
    std::size_t pos{0};
    while (pos < format.size()) {
        const char ch = format[pos];
        const int count = RepeatCount(format, pos);
        // Index in the pattern just after this element. Cases that do not take a whole run replace
        // it.
        std::size_t end{pos + static_cast<std::size_t>(count)};
        bool ok{true};
        int ignored{0};
        switch (ch) {
            case 'd':
                // A day name has to be in the list, but it does not take part in the date.
                ok = count == 1   ? c.ReadNumber(1, 2, p.day)
                     : count == 2 ? c.ReadNumber(2, 2, p.day)
                     : count == 3 ? c.ReadName(DayAbbreviations, ignored)
                                  : c.ReadName(DayNames, ignored);
                break;
            case 'M':
                if (count <= 2) {
                    ok = c.ReadNumber(count, 2, p.month);
                } else {
                    int index{0};
                    ok = count == 3 ? c.ReadName(MonthAbbreviations, index) : c.ReadName(MonthNames, index);
                    p.month = index + 1;
                }
                break;
            case 'y':
                if (count <= 2) {
                    ok = c.ReadNumber(count, 2, p.year);
                    // Two-digit years fall in 1950..2049.
                    p.year += p.year < 50 ? 2000 : 1900;
                } else {
                    // "yyy" takes three or four digits; from "yyyy" on the number of digits must
                    // equal the count.
                    ok = c.ReadNumber(count, count > 4 ? count : 4, p.year);
                }
                break;
            case 'h':
            case 'H':
                // Both letters read the same way. Only a designator makes Build treat the hour as
                // a 12-hour one.
                ok = c.ReadNumber(count >= 2 ? 2 : 1, 2, p.hour);
                break;
            case 'm':
                ok = c.ReadNumber(count >= 2 ? 2 : 1, 2, p.minute);
                break;
            case 's':
                ok = c.ReadNumber(count >= 2 ? 2 : 1, 2, p.second);
                break;
            case 'f':
            case 'F':
                // "f" wants exactly count digits, while "F" takes from none up to count. More than
                // seven letters fail, since a tick has no finer digits and the scaling ends at
                // seven.
                ok = count <= 7 && ReadFraction(c, ch == 'f' ? count : 0, count, p.fraction);
                break;
            case 't':
                if (count == 1) {
                    // Here -2 means that neither letter was found, which fails below; -1 stays
                    // reserved for a pattern without a designator.
                    p.designator = c.AcceptIgnoreCase("A") ? 0 : (c.AcceptIgnoreCase("P") ? 1 : -2);
                } else {
                    p.designator = c.AcceptIgnoreCase("AM") ? 0 : (c.AcceptIgnoreCase("PM") ? 1 : -2);
                }
                ok = p.designator >= 0;
                break;
            case 'K':
                end = pos + 1;
                // No zone at all also matches K and leaves the value Unspecified, as the writer
                // shows it.
                if (c.Accept('Z')) {
                    p.utc = true;
                } else if (c.Peek() == '+' || c.Peek() == '-') {
                    ok = ReadOffset(c, p, true);
                }
                break;
            case 'z':
                ok = ReadOffset(c, p, count >= 3);
                break;
            case '\'':
            case '"': {
                const std::size_t close = format.find(ch, pos + 1);
                // Without a closing quote the literal runs to the end of the pattern.
                const std::size_t stop = close == std::string_view::npos ? format.size() : close;
                for (std::size_t i = pos + 1; i < stop && ok; ++i) {
                    ok = c.Accept(format[i]);
                }
                end = close == std::string_view::npos ? format.size() : close + 1;
                break;
            }
            case '\\':
                // The escaped character must match exactly, and a backslash that ends the pattern
                // fails.
                ok = pos + 1 < format.size() && c.Accept(format[pos + 1]);
                end = pos + 2;
                break;
            default:
                end = pos + 1;
                ok = c.Accept(ch);
                break;
        }
        if (!ok) {
            return false;
        }
        pos = end;
    }
    // Text left over after the pattern is a mismatch.
    return c.AtEnd();
}

}  // namespace

Result<DateTime> DateTime::Parse(std::string_view text) {
    const std::string_view trimmed = TrimView(text);
    // Each form starts with a fresh cursor and fresh Parts, because a failed reader leaves both
    // half used. The first form that consumes the whole text decides: "2025-13-01" has the ISO
    // shape, so the error from Build is final.
    for (const auto reader : {&ReadIso, &ReadUs}) {
        Cursor cursor{trimmed};
        Parts parts;
        if (reader(cursor, parts) && cursor.AtEnd()) {
            return Build(parts, text);
        }
    }
    return Error{Format("String '{0}' was not recognized as a valid DateTime.", text)};
}

Result<DateTime> DateTime::ParseExact(std::string_view text, std::string_view format) {
    std::string_view pattern{format};
    if (const StandardPattern* standard = FindStandard(format)) {
        pattern = standard->pattern;
    }
    Cursor cursor{text};
    Parts parts;
    // An empty pattern is refused first; otherwise it would match an empty text and give
    // 0001-01-01. The text is not trimmed here, unlike in Parse.
    if (pattern.empty() || !ReadExact(cursor, pattern, parts)) {
        return Error{Format("String '{0}' was not recognized as a valid DateTime.", text)};
    }
    return Build(parts, text);
}

}  // namespace runtime
