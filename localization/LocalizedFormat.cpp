/*
 * Builds localized unit letters, durations, dates and prices from fixed word tables and the
 * arguments alone. The language picks the words or the sign, and for durations and dates the
 * values of the parts pick the shape. Time takes its words from WordsOf; Date first settles a
 * valid calendar date and then chooses among five shapes. Month names come through the caller's
 * lookup, so nothing here depends on loaded texts.
 */
#include "localization/LocalizedFormat.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "runtime/Format.h"
#include "runtime/NumberFormat.h"
#include "runtime/Strings.h"

namespace {

// The entries of letters are indexed by the column that Unit picks, so their order and that switch
// have to change together.
struct UnitRow {
    std::string_view key;
    std::array<std::string_view, 5> letters;  // EN and TH, CN, JP, KR, ZH_TW
};

constexpr std::array<UnitRow, 6> kUnits{{
    {"s", {"s", "秒", "秒", "초", "秒"}},
    {"m", {"m", "分", "分", "분", "分"}},
    {"h", {"h", "时", "時", "시", "時"}},
    {"D", {"d", "天", "日", "일", "天"}},
    {"M", {"m", "月", "月", "달", "月"}},
    {"Y", {"y", "年", "年", "년", "年"}},
}};

// The words of a duration: after the hours in the hours-and-minutes shape, in the full shape, after the
// minutes, after the seconds, and the seconds word when minutes come first.
struct DurationWords {
    std::string_view hoursShort;  // H <hoursShort> M <minutesShort>           (hours and minutes)
    std::string_view minutesShort;
    std::string_view secondsOnly;  // S <secondsOnly>                           (seconds alone)
    std::string_view minutes;      // M <minutes> ":" S <secondsAfter>          (minutes and seconds)
    std::string_view secondsAfter;
    std::string_view minutesOnly;  // M <minutesOnly>                           (minutes alone)
    std::string_view hoursFull;    // H <hoursFull> M <minutesFull> S <secondsFull>
    std::string_view minutesFull;
    std::string_view secondsFull;
};

// The results are filled by position in the field order of DurationWords, so moving a field would
// shift the words of all languages. Colons and dots belong to the words, which is why the patterns
// in Time contain none. A language without its own case, NONE included, gets the English words.
DurationWords WordsOf(Language language) {
    switch (language) {
        case Language::CN:
            return {"点:", "分", "秒", "分:", "秒", "分", "点:", "分:", "秒"};
        case Language::JP:
            return {"時:", "分", "秒", "分:", "秒", "分", "時:", "分:", "秒"};
        case Language::KR:
            return {"시:", "분", "초", "분:", "초", "분", "시:", "분:", "초"};
        case Language::ZH_TW:
            return {"點:", "分", "秒", "分:", "秒", "分", "點:", "分:", "秒"};
        case Language::TH:
            return {".", "น.", "น.", ":", "น.", "", ":", ":", "น."};
        case Language::TR:
            return {"sa:", "dk", "sn", "dk:", "sn", "dk", "sa:", "dk:", "sn"};
        default:
            return {"hr:", "min", "sec", "min:", "secs", "min", "hr:", "min:", "sec"};
    }
}

constexpr std::array<std::string_view, 12> kMonthAbbreviations{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month indexes the table and must be 1 to 12; Date clamps it before calling. February has 29
// days in 2000, which divides by 400, but 28 in 1900.
int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// Pads to four digits, so the year 987 reads "0987".
std::string Year(int year) { return runtime::Format("{0:D4}", year); }

}  // namespace

std::string LocalizedFormat::Unit(std::string_view key, Language language) {
    std::size_t column{0};
    switch (language) {
        case Language::EN:
        case Language::TH:
            column = 0;
            break;
        case Language::CN:
            column = 1;
            break;
        case Language::JP:
            column = 2;
            break;
        case Language::KR:
            column = 3;
            break;
        case Language::ZH_TW:
            column = 4;
            break;
        default:
            return {};
    }
    // Keys match by exact case, because "m" is the minute and "M" the month.
    for (const UnitRow& row : kUnits) {
        if (row.key == key) {
            return std::string{row.letters[column]};
        }
    }
    return {};
}

std::string LocalizedFormat::Time(int hours, int minutes, int seconds, Language language) {
    const DurationWords w{WordsOf(language)};
    // Negative seconds next to hours ask for the short shape: 2, 5, -1 in English gives
    // "2hr:5min". Seconds of 0 do not, and print all three parts.
    if (hours > 0 && seconds < 0) {
        return runtime::Format("{0}{1}{2}{3}", hours, w.hoursShort, minutes, w.minutesShort);
    }
    // Hours of zero or less are dropped, not shown as 0, and below them minutes likewise. In
    // English 0, 3, 0 gives "3min", since seconds must be positive to follow minutes, and 0, 0, 5
    // gives "5sec".
    if (hours <= 0) {
        if (minutes <= 0) {
            // Traditional Chinese writes lone seconds with two digits at least.
            if (language == Language::ZH_TW) {
                return runtime::Format("{0:D2}{1}", seconds, w.secondsOnly);
            }
            return runtime::Format("{0}{1}", seconds, w.secondsOnly);
        }
        if (seconds > 0) {
            return runtime::Format("{0}{1}{2}{3}", minutes, w.minutes, seconds, w.secondsAfter);
        }
        return runtime::Format("{0}{1}", minutes, w.minutesOnly);
    }
    return runtime::Format("{0}{1}{2}{3}{4}{5}", hours, w.hoursFull, minutes, w.minutesFull, seconds, w.secondsFull);
}

std::string LocalizedFormat::Date(int day, int month, int year, Language language, const MonthNameLookup& monthName) {
    // The calendar date behind the text: parts left out or zero take the first day, the first month and the
    // year 2000; a day or month past the calendar's end is held at its last one, so no text is ever refused.
    const int y{year <= 0 ? 2000 : std::min(year, 9999)};
    const int m{month < 2 ? 1 : std::min(month, 12)};
    // Needs y and m settled first, since the last day depends on both: 31, 2, 2023 is held at 28.
    // With the year left out y is 2000, a leap year, so 29 February stays possible.
    const int d{day < 2 ? 1 : std::min(day, DaysInMonth(y, m))};
    const std::string_view abbreviation{kMonthAbbreviations[static_cast<std::size_t>(m - 1)]};
    // A lookup that is unset or returns nothing falls back to the English abbreviation, so the
    // month is never blank.
    const auto name = [&]() {
        std::string text{monthName ? monthName(abbreviation) : std::string{}};
        return text.empty() ? std::string{abbreviation} : text;
    };
    // These flags test the raw arguments, not the clamped ones, because only a negative part
    // counts as left out while zero is filled in. So -1, 3, 2024 is month and year, but -1, 3, 0
    // matches no flag and prints the full date, "1 Mar 2000" in English. Each later flag excludes
    // the earlier ones; monthAlone narrows withoutYear and must therefore be tested before it.
    const bool monthAndYear{day < 0 && month > 0 && year > 0};
    const bool yearOnly{!monthAndYear && month < 0};
    const bool withoutYear{!monthAndYear && !yearOnly && year < 0};
    const bool monthAlone{withoutYear && day < 0};

    // Shared by the languages that write year, month, day with a word after each number: 5, 3,
    // 2024 with the Japanese words gives "2024年3月5日". The month is a numeral except when it stands
    // alone, where the lookup supplies its name.
    const auto cjk = [&](std::string_view yearWord, std::string_view monthWord, std::string_view dayWord) {
        if (monthAndYear) {
            return runtime::Format("{0}{1}{2}{3}", Year(y), yearWord, m, monthWord);
        }
        if (yearOnly) {
            return Year(y) + std::string{yearWord};
        }
        if (monthAlone) {
            return name();
        }
        if (withoutYear) {
            return runtime::Format("{0}{1}{2}{3}", m, monthWord, d, dayWord);
        }
        return runtime::Format("{0}{1}{2}{3}{4}{5}", Year(y), yearWord, m, monthWord, d, dayWord);
    };

    switch (language) {
        // English uses the built-in abbreviations directly and never calls the lookup, unlike the
        // default case, which has the same shapes.
        case Language::EN:
            if (monthAndYear) {
                return std::string{abbreviation} + " " + Year(y);
            }
            if (yearOnly) {
                return Year(y);
            }
            if (monthAlone) {
                return std::string{abbreviation};
            }
            if (withoutYear) {
                return runtime::Format("{0} {1}", d, abbreviation);
            }
            return runtime::Format("{0} {1} {2}", d, abbreviation, Year(y));
        case Language::CN:
        case Language::JP:
        case Language::ZH_TW:
            return cjk("年", "月", "日");
        case Language::KR:
            return cjk("년", "월", "일");
        default:
            if (monthAndYear) {
                return name() + " " + Year(y);
            }
            if (yearOnly) {
                return Year(y);
            }
            if (monthAlone) {
                return name();
            }
            if (withoutYear) {
                return runtime::Format("{0} {1}", d, name());
            }
            return runtime::Format("{0} {1} {2}", d, name(), Year(y));
    }
}

std::string LocalizedFormat::Price(double value, Language language) {
    std::string_view sign;
    switch (language) {
        case Language::EN:
        case Language::CN:
        case Language::ZH_TW:
            sign = "$";
            break;
        case Language::JP:
            sign = "¥";
            break;
        case Language::KR:
            sign = "₩";
            break;
        case Language::TH:
            sign = "฿";
            break;
        default:
            return {};
    }
    // Formatting the absolute value lets the minus go before the sign: -12.5 in English gives
    // "-$12.50", not "$-12.50".
    const std::string amount{runtime::ToString(std::fabs(value), "0.00")};
    return value < 0 ? "-" + std::string{sign} + amount : std::string{sign} + amount;
}
