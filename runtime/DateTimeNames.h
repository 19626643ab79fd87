/*
 * Constant tables that tie numbers and format letters to en-US text, used in both directions: the
 * writer indexes the names, and the reader searches them and takes the index found. FindStandard
 * turns a one-letter format into its custom pattern, so both sides need to understand custom
 * patterns only.
 */
#pragma once

// The en-US names and standard patterns shared by the DateTime writer and reader (internal to runtime/).

#include <string_view>

namespace runtime::datetime_names {

// January is entry 0, so writer and reader convert with month - 1 and index + 1.
inline constexpr std::string_view MonthNames[]{"January", "February", "March",     "April",   "May",      "June",
                                               "July",    "August",   "September", "October", "November", "December"};
inline constexpr std::string_view MonthAbbreviations[]{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// The order must follow the DayOfWeek enum, whose value is the index.
inline constexpr std::string_view DayNames[]{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
inline constexpr std::string_view DayAbbreviations[]{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The en-US patterns of the standard formats; `utc` says the value is shown in UTC.
struct StandardPattern {
    char letter;
    std::string_view pattern;
    bool utc;
};

// Quotes keep separators and letters such as T literal.
inline constexpr StandardPattern StandardPatterns[]{
    {'d', "M/d/yyyy", false},
    {'D', "dddd, MMMM d, yyyy", false},
    {'f', "dddd, MMMM d, yyyy h:mm tt", false},
    {'F', "dddd, MMMM d, yyyy h:mm:ss tt", false},
    {'g', "M/d/yyyy h:mm tt", false},
    {'G', "M/d/yyyy h:mm:ss tt", false},
    {'m', "MMMM d", false},
    {'M', "MMMM d", false},
    {'o', "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK", false},
    {'O', "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK", false},
    {'r', "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'", true},
    {'R', "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'", true},
    {'s', "yyyy'-'MM'-'dd'T'HH':'mm':'ss", false},
    {'t', "h:mm tt", false},
    {'T', "h:mm:ss tt", false},
    {'u', "yyyy'-'MM'-'dd HH':'mm':'ss'Z'", true},
    {'U', "dddd, MMMM d, yyyy h:mm:ss tt", true},
    {'y', "MMMM yyyy", false},
    {'Y', "MMMM yyyy", false},
};

// Case matters, as 'd' and 'D' differ. A null answer means the format is a custom pattern.
inline const StandardPattern* FindStandard(std::string_view format) {
    if (format.size() != 1) {
        return nullptr;
    }
    for (const auto& p : StandardPatterns) {
        if (p.letter == format[0]) {
            return &p;
        }
    }
    return nullptr;
}

}  // namespace runtime::datetime_names
