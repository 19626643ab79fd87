#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "localization/Language.h"

// Unit letters, durations, dates and prices in a language's conventions. Digits are always Western digits in
// en-US conventions; only the unit words, the order of the parts and the currency signs change. The text
// handler resolves NONE to its current language before it calls these. Stateless.
class LocalizedFormat {
public:
    LocalizedFormat() = delete;

    // The language's month name for an English abbreviation ("Mar"): the text tables' entry of that key.
    using MonthNameLookup = std::function<std::string(std::string_view abbreviation)>;

    // The unit letter of "s", "m", "h", "D", "M" or "Y"; empty for other keys and for languages without units.
    static std::string Unit(std::string_view key, Language language);
    // Hours and minutes when hours > 0 and seconds < 0; minutes and seconds (or seconds alone) when hours <= 0;
    // all three otherwise.
    static std::string Time(int hours, int minutes, int seconds, Language language);
    // A date; a negative day, month or year is left out (see the source for the cases).
    static std::string Date(int day, int month, int year, Language language, const MonthNameLookup& monthName);
    // The currency sign and the amount with two decimals ("$1234.50", "-¥3.00"); empty for languages without
    // a currency sign.
    static std::string Price(double value, Language language);
};
