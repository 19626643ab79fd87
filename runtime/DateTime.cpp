/*
 * Calendar arithmetic on one 64-bit tick count. Year, month and day pass ValidParts and become
 * ticks in DateToTicks; GetDate makes the way back and serves Year, Month, Day, DayOfYear and
 * AddMonths. Shifts in time go through AddClamped, amounts given as doubles first through
 * DoubleToTicks, so their results stay within 0..MaxTicks. The operations return new values and
 * leave their object as it was; the adding ones carry the kind and the offset along. A non-zero
 * offset occurs only together with kind Local, and the conversions between UTC and local time keep
 * that rule.
 */
#include "runtime/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "runtime/Format.h"
#include "runtime/NumberParse.h"

namespace runtime {
namespace {

// Days before each month, indexed by month - 1. The 13th entry, the length of the year, lets
// DaysInMonth subtract neighbours for December too and ends the month search in GetDate.
constexpr int DaysToMonth365[]{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int DaysToMonth366[]{0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
constexpr std::int64_t DaysPer400Years{146097};
constexpr std::int64_t DaysPer100Years{36524};
constexpr std::int64_t DaysPer4Years{1461};
// FromBinary tests this bit first, so data with both top bits set reads as Local.
constexpr std::uint64_t KindLocal{0x8000000000000000ULL};
constexpr std::uint64_t KindUtc{0x4000000000000000ULL};
constexpr std::uint64_t TicksMask{0x3FFFFFFFFFFFFFFFULL};
// One period of the 62-bit tick field, used to wrap a Local value's UTC ticks.
constexpr std::int64_t TicksCeiling{0x4000000000000000LL};

std::int64_t ClampTicks(std::int64_t ticks) { return std::clamp<std::int64_t>(ticks, 0, DateTime::MaxTicks); }

// Adds without overflowing the 64-bit range, clamped to the valid ticks.
std::int64_t AddClamped(std::int64_t ticks, std::int64_t delta) {
    std::int64_t sum{0};
    // A sum can only overflow when both operands have the same sign, so the sign of delta tells
    // which end was passed.
    if (__builtin_add_overflow(ticks, delta, &sum)) {
        return delta < 0 ? 0 : DateTime::MaxTicks;
    }
    return ClampTicks(sum);
}

// Whole units plus the fraction's ticks, truncated below one tick, as the class library adds doubles.
std::int64_t DoubleToTicks(double value, std::int64_t ticksPerUnit) {
    if (std::isnan(value)) {
        return 0;
    }
    // Beyond this many units the cast to an integer could be undefined. The answers one tick past
    // MaxTicks carry any valid start over the end, where AddClamped stops it; infinities take the
    // same way.
    const double limit = static_cast<double>(DateTime::MaxTicks) / static_cast<double>(ticksPerUnit);
    if (value > limit) {
        return DateTime::MaxTicks + 1;
    }
    if (value < -limit) {
        return -DateTime::MaxTicks - 1;
    }
    // Whole units are multiplied as integers, so only the fraction suffers double rounding: 1.5 s
    // is 1 * 10,000,000 + 5,000,000 ticks.
    const auto integral = static_cast<std::int64_t>(value);
    const double fraction = value - static_cast<double>(integral);
    return integral * ticksPerUnit + static_cast<std::int64_t>(fraction * static_cast<double>(ticksPerUnit));
}

bool ValidParts(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DateTime::DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
           second >= 0 && second < 60 && millisecond >= 0 && millisecond < 1000;
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : kind_{kind} {
    // Must come before DateToTicks, which indexes the month table with month - 1 unchecked.
    if (!ValidParts(year, month, day, hour, minute, second, millisecond)) {
        std::fprintf(stderr, "runtime::DateTime: invalid date or time %d-%d-%d %d:%d:%d.%d\n", year, month, day, hour,
                     minute, second, millisecond);
        std::abort();
    }
    ticks_ = DateToTicks(year, month, day) + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
             second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

Result<DateTime> DateTime::Create(int year, int month, int day, int hour, int minute, int second, int millisecond,
                                  DateTimeKind kind) {
    // The same test as in the constructor, made first, so bad parts give an Error here and never
    // reach the abort there.
    if (!ValidParts(year, month, day, hour, minute, second, millisecond)) {
        return Error{
            Format("Year, Month, and Day parameters describe an un-representable DateTime: {0}-{1}-{2} "
                   "{3}:{4}:{5}.{6}",
                   year, month, day, hour, minute, second, millisecond)};
    }
    return DateTime{year, month, day, hour, minute, second, millisecond, kind};
}

DateTime DateTime::FromTicks(std::int64_t ticks, DateTimeKind kind) { return DateTime{ClampTicks(ticks), kind, 0}; }

DateTime DateTime::FromUtcTimePoint(std::chrono::system_clock::time_point utc) {
    // duration_cast truncates toward zero, so an instant before 1970 that falls between two ticks
    // moves to the later one.
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(
        utc.time_since_epoch());
    return DateTime{AddClamped(UnixEpochTicks, sinceEpoch.count()), DateTimeKind::Utc, 0};
}

DateTime DateTime::FromTimePoint(std::chrono::system_clock::time_point utc, int utcOffsetMinutes) {
    return FromUtcTimePoint(utc).ToLocalTime(utcOffsetMinutes);
}

bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) {
        return 0;
    }
    const int* days = IsLeapYear(year) ? DaysToMonth366 : DaysToMonth365;
    return days[month] - days[month - 1];
}

std::int64_t DateTime::DateToTicks(int year, int month, int day) {
    const int* days = IsLeapYear(year) ? DaysToMonth366 : DaysToMonth365;
    const std::int64_t y = year - 1;
    // Whole days since 0001-01-01, with the leap days of the y finished years. For 1970-01-01, y
    // is 1969: 718685 + 492 - 19 + 4 + 0 + 1 - 1 = 719162 days, which is UnixEpochTicks once
    // multiplied.
    const std::int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
    return n * TimeSpan::TicksPerDay;
}

void DateTime::GetDate(int& year, int& month, int& day) const {
    std::int64_t n = ticks_ / TimeSpan::TicksPerDay;
    const std::int64_t y400 = n / DaysPer400Years;
    n -= y400 * DaysPer400Years;
    std::int64_t y100 = n / DaysPer100Years;
    // The last day of a 400-year cycle is day 146096, exactly 4 * 36524, and would open a fifth
    // century. It belongs to the fourth: 2000-12-31.
    if (y100 == 4) {
        y100 = 3;
    }
    n -= y100 * DaysPer100Years;
    const std::int64_t y4 = n / DaysPer4Years;
    n -= y4 * DaysPer4Years;
    std::int64_t y1 = n / 365;
    // Likewise day 1460 of a four-year group is December 31 of its leap year, not a fifth year.
    if (y1 == 4) {
        y1 = 3;
    }
    year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    n -= y1 * 365;
    // The fourth year of a group is a leap year, except in a century's last group (y4 of 24),
    // where it must also end the 400 years: 1900 has y100 of 2 and is common, 2000 has 3 and is
    // leap.
    const bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
    const int* days = leap ? DaysToMonth366 : DaysToMonth365;
    int m{1};
    // Here n is the day of the year from zero. In a common year 59 passes 31 and 59 and stops at
    // month 3, day 59 - 59 + 1: March 1.
    while (n >= days[m]) {
        ++m;
    }
    month = m;
    day = static_cast<int>(n - days[m - 1] + 1);
}

int DateTime::Year() const {
    int y{0};
    int m{0};
    int d{0};
    GetDate(y, m, d);
    return y;
}

int DateTime::Month() const {
    int y{0};
    int m{0};
    int d{0};
    GetDate(y, m, d);
    return m;
}

int DateTime::Day() const {
    int y{0};
    int m{0};
    int d{0};
    GetDate(y, m, d);
    return d;
}

int DateTime::DayOfYear() const {
    int y{0};
    int m{0};
    int d{0};
    GetDate(y, m, d);
    return (IsLeapYear(y) ? DaysToMonth366 : DaysToMonth365)[m - 1] + d;
}

runtime::DayOfWeek DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<runtime::DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const { return DateTime{ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_, offsetMinutes_}; }

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    return DateTime{AddClamped(ticks_, ticks), kind_, offsetMinutes_};
}

DateTime DateTime::Subtract(TimeSpan span) const {
    // The smallest 64-bit value has no positive counterpart, so negating it below would overflow.
    // Subtracting it moves forward past the end.
    if (span.Ticks() == std::numeric_limits<std::int64_t>::min()) {
        return DateTime{MaxTicks, kind_, offsetMinutes_};
    }
    return AddTicks(-span.Ticks());
}

DateTime DateTime::AddMilliseconds(double value) const {
    return AddTicks(DoubleToTicks(value, TimeSpan::TicksPerMillisecond));
}
DateTime DateTime::AddSeconds(double value) const { return AddTicks(DoubleToTicks(value, TimeSpan::TicksPerSecond)); }
DateTime DateTime::AddMinutes(double value) const { return AddTicks(DoubleToTicks(value, TimeSpan::TicksPerMinute)); }
DateTime DateTime::AddHours(double value) const { return AddTicks(DoubleToTicks(value, TimeSpan::TicksPerHour)); }
DateTime DateTime::AddDays(double value) const { return AddTicks(DoubleToTicks(value, TimeSpan::TicksPerDay)); }

DateTime DateTime::AddMonths(int months) const {
    int y{0};
    int m{0};
    int d{0};
    GetDate(y, m, d);
    // Months counted so that January of year 1 is 12, in 64 bits so that no argument overflows.
    // 2024-01-31 plus 1 gives 24289: year 2024, remainder 1, so February, and the day drops from
    // 31 to 29.
    const std::int64_t total = static_cast<std::int64_t>(y) * 12 + (m - 1) + months;
    if (total < 12) {
        return DateTime{0, kind_, offsetMinutes_};
    }
    if (total >= 10000LL * 12) {
        return DateTime{MaxTicks, kind_, offsetMinutes_};
    }
    const auto newYear = static_cast<int>(total / 12);
    const auto newMonth = static_cast<int>(total % 12 + 1);
    const int newDay = std::min(d, DaysInMonth(newYear, newMonth));
    return DateTime{DateToTicks(newYear, newMonth, newDay) + ticks_ % TimeSpan::TicksPerDay, kind_, offsetMinutes_};
}

DateTime DateTime::AddYears(int years) const {
    // 10000 years leave the calendar from any start, and the bound keeps the product within an
    // int. February 29 becomes February 28 in a common year through AddMonths.
    const std::int64_t months = static_cast<std::int64_t>(std::clamp(years, -10000, 10000)) * 12;
    return AddMonths(static_cast<int>(months));
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ != DateTimeKind::Local) {
        return DateTime{ticks_, DateTimeKind::Utc, 0};
    }
    return DateTime{AddClamped(ticks_, -static_cast<std::int64_t>(offsetMinutes_) * TimeSpan::TicksPerMinute),
                    DateTimeKind::Utc, 0};
}

DateTime DateTime::ToLocalTime(int utcOffsetMinutes) const {
    if (kind_ == DateTimeKind::Local) {
        return *this;
    }
    // The bound of 14 hours also keeps the offset within the 16-bit field.
    utcOffsetMinutes = std::clamp(utcOffsetMinutes, -14 * 60, 14 * 60);
    return DateTime{AddClamped(ticks_, static_cast<std::int64_t>(utcOffsetMinutes) * TimeSpan::TicksPerMinute),
                    DateTimeKind::Local, utcOffsetMinutes};
}

DateTime DateTime::SpecifyKind(const DateTime& value, DateTimeKind kind) {
    // Only the label changes, not the ticks. A Utc or Unspecified value marked Local gets offset
    // 0, since it carried none.
    return DateTime{value.ticks_, kind, kind == DateTimeKind::Local ? value.offsetMinutes_ : 0};
}

std::chrono::system_clock::time_point DateTime::ToTimePoint() const {
    const std::int64_t sinceEpoch = ToUniversalTime().ticks_ - UnixEpochTicks;
    return std::chrono::system_clock::time_point{std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>{sinceEpoch})};
}

std::int64_t DateTime::ToBinary() const {
    switch (kind_) {
        case DateTimeKind::Utc:
            return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks_) | KindUtc);
        case DateTimeKind::Local: {
            // Not clamped, unlike ToUniversalTime, so the local time survives a round trip at the
            // same offset. Midnight of 0001-01-01 at +60 minutes gives -36,000,000,000, which is
            // stored wrapped to the top of the 62 bits.
            std::int64_t utcTicks = ticks_ - static_cast<std::int64_t>(offsetMinutes_) * TimeSpan::TicksPerMinute;
            if (utcTicks < 0) {
                utcTicks += TicksCeiling;
            }
            return static_cast<std::int64_t>(static_cast<std::uint64_t>(utcTicks) | KindLocal);
        }
        case DateTimeKind::Unspecified:
            break;
    }
    return ticks_;
}

DateTime DateTime::FromBinary(std::int64_t data, int localUtcOffsetMinutes) {
    const auto bits = static_cast<std::uint64_t>(data);
    if ((bits & KindLocal) != 0) {
        // A value just after the start of the calendar in local time may have negative UTC ticks, stored at
        // the top of the 62-bit range.
        auto utcTicks = static_cast<std::int64_t>(bits & TicksMask);
        // Offsets reach 14 hours at most, so a wrapped value lies within the last day of the
        // range, far above MaxTicks.
        if (utcTicks > TicksCeiling - TimeSpan::TicksPerDay) {
            utcTicks -= TicksCeiling;
        }
        // The data does not hold the offset; the caller's offset decides which local time the
        // stored instant shows.
        const int offset = std::clamp(localUtcOffsetMinutes, -14 * 60, 14 * 60);
        return DateTime{AddClamped(utcTicks, static_cast<std::int64_t>(offset) * TimeSpan::TicksPerMinute),
                        DateTimeKind::Local, offset};
    }
    const auto ticks = static_cast<std::int64_t>(bits & TicksMask);
    const DateTimeKind kind = (bits & KindUtc) != 0 ? DateTimeKind::Utc : DateTimeKind::Unspecified;
    return DateTime{ClampTicks(ticks), kind, 0};
}

Result<DateTime> DateTime::ParseTicks(std::string_view text, DateTimeKind kind) {
    const auto ticks = ParseInt64(text);
    if (!ticks) {
        return Error{ticks.error()};
    }
    // Out-of-range ticks are refused here, where FromTicks would clamp them.
    if (*ticks < 0 || *ticks > MaxTicks) {
        return Error{Format("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks: {0}", *ticks)};
    }
    return DateTime{*ticks, kind, 0};
}

}  // namespace runtime
