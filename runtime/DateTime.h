#pragma once

// DateTime: a date and time of day in ticks of 100 ns since 0001-01-01 00:00:00, with a kind (Utc, Local or
// Unspecified), as the class library keeps it. Nothing here reads a clock: "now" comes from the engine's
// injected wall clock as a UTC time point and the local offset in minutes (FromTimePoint), so tests fix the
// date. A Local value remembers that offset, which the "K" and "z" patterns and ToUniversalTime use.
//
// Comparison looks at the ticks only, as the class library does (a Utc and a Local value with the same ticks
// are equal). Arithmetic clamps to MinValue..MaxValue instead of throwing; AddSeconds and the other Add...
// with a double keep every whole tick (truncated below one tick).
//
// Texts use the en-US conventions (see DateTimeFormat.cpp): ToString() is the general form "G",
// "M/d/yyyy h:mm:ss tt" (e.g. "3/9/2025 2:05:07 PM"); the standard one-letter formats d D f F g G m M o O r R
// s t T u U y Y and custom patterns ("yyyyMMddTHHmmss", "HH:mm:ss.f", "MM | dd | yyyy", "yyyy-MM-dd", "MMM",
// "dddd", "tt", "hh", "K", "zzz", quoted literals, "\\" escapes, "%d"). Fractions ("f", "F") are truncated,
// never rounded: 65.25 s past midnight with "HH:mm:ss.f" is "00:01:05.2".

#include <chrono>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Result.h"
#include "runtime/TimeSpan.h"

namespace runtime {

enum class DateTimeKind { Unspecified, Utc, Local };
enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
public:
    static constexpr std::int64_t MaxTicks{3'155'378'975'999'999'999};
    // Ticks of 1970-01-01 00:00:00, the system clock's epoch.
    static constexpr std::int64_t UnixEpochTicks{621'355'968'000'000'000};

    // 0001-01-01 00:00:00, Unspecified (the "zero date-time").
    constexpr DateTime() = default;
    // Parts outside their ranges are a programmer's mistake and stop the program; use Create for parts that
    // come from outside.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);
    static Result<DateTime> Create(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                   int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    // Ticks outside 0..MaxTicks are clamped.
    static DateTime FromTicks(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);

    // The UTC time of a system-clock time point (Kind Utc).
    static DateTime FromUtcTimePoint(std::chrono::system_clock::time_point utc);
    // The local time of a system-clock time point, `utcOffsetMinutes` ahead of UTC (Kind Local).
    static DateTime FromTimePoint(std::chrono::system_clock::time_point utc, int utcOffsetMinutes);

    static const DateTime MinValue;
    static const DateTime MaxValue;

    static bool IsLeapYear(int year);
    // Days of `month` (1..12) in `year`; 0 for a month outside 1..12.
    static int DaysInMonth(int year, int month);

    [[nodiscard]] constexpr std::int64_t Ticks() const { return ticks_; }
    [[nodiscard]] constexpr DateTimeKind Kind() const { return kind_; }
    // Minutes ahead of UTC for a Local value; 0 for the other kinds.
    [[nodiscard]] constexpr int UtcOffsetMinutes() const { return offsetMinutes_; }

    [[nodiscard]] int Year() const;
    [[nodiscard]] int Month() const;
    [[nodiscard]] int Day() const;
    [[nodiscard]] int DayOfYear() const;
    [[nodiscard]] runtime::DayOfWeek DayOfWeek() const;
    [[nodiscard]] int Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
    [[nodiscard]] int Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
    [[nodiscard]] int Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
    [[nodiscard]] int Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
    // Midnight of the same day, same kind.
    [[nodiscard]] DateTime Date() const;
    [[nodiscard]] TimeSpan TimeOfDay() const { return TimeSpan{ticks_ % TimeSpan::TicksPerDay}; }
    // Year, month and day in one pass.
    void GetDate(int& year, int& month, int& day) const;

    [[nodiscard]] DateTime AddTicks(std::int64_t ticks) const;
    [[nodiscard]] DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }
    [[nodiscard]] DateTime Subtract(TimeSpan span) const;
    [[nodiscard]] TimeSpan Subtract(const DateTime& other) const { return TimeSpan{ticks_ - other.ticks_}; }
    [[nodiscard]] DateTime AddMilliseconds(double value) const;
    [[nodiscard]] DateTime AddSeconds(double value) const;
    [[nodiscard]] DateTime AddMinutes(double value) const;
    [[nodiscard]] DateTime AddHours(double value) const;
    [[nodiscard]] DateTime AddDays(double value) const;
    // Keeps the day, or the last day of a shorter month (Jan 31 + 1 month = Feb 28 or 29).
    [[nodiscard]] DateTime AddMonths(int months) const;
    [[nodiscard]] DateTime AddYears(int years) const;

    // Local to UTC by the remembered offset; Unspecified values count as UTC already.
    [[nodiscard]] DateTime ToUniversalTime() const;
    // UTC (or Unspecified) to local time at `utcOffsetMinutes`; a Local value is returned unchanged.
    [[nodiscard]] DateTime ToLocalTime(int utcOffsetMinutes) const;
    [[nodiscard]] static DateTime SpecifyKind(const DateTime& value, DateTimeKind kind);
    // The system-clock time point of this instant (through ToUniversalTime).
    [[nodiscard]] std::chrono::system_clock::time_point ToTimePoint() const;

    // The 64-bit form the class library's binary serializers store: ticks in the low 62 bits, the kind in the
    // top two (a Local value stores its UTC ticks).
    [[nodiscard]] std::int64_t ToBinary() const;
    static DateTime FromBinary(std::int64_t data, int localUtcOffsetMinutes = 0);

    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return Subtract(span); }
    TimeSpan operator-(const DateTime& other) const { return Subtract(other); }
    bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
    std::strong_ordering operator<=>(const DateTime& other) const { return ticks_ <=> other.ticks_; }

    [[nodiscard]] std::string ToString() const;
    [[nodiscard]] std::string ToString(std::string_view format) const;
    void AppendTo(std::string& out, std::string_view format = {}) const;

    // The forms this app writes and en-US readers expect: "M/d/yyyy h:mm:ss tt" (and without seconds, without
    // the time, or with a 24-hour time), "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss[.fffffff]" with a space in place of
    // the T allowed, each with an optional "Z" or "+hh:mm" (both give a Utc value). Whitespace around is ignored.
    static Result<DateTime> Parse(std::string_view text);
    // Exactly the given pattern (custom, or a one-letter standard format), invariant names, no whitespace
    // allowance beyond what the pattern holds.
    static Result<DateTime> ParseExact(std::string_view text, std::string_view format);
    // The decimal tick count, as the app writes it into file names.
    static Result<DateTime> ParseTicks(std::string_view text, DateTimeKind kind = DateTimeKind::Unspecified);

private:
    constexpr DateTime(std::int64_t ticks, DateTimeKind kind, int offsetMinutes)
        : ticks_{ticks}, offsetMinutes_{static_cast<std::int16_t>(offsetMinutes)}, kind_{kind} {}
    static std::int64_t DateToTicks(int year, int month, int day);

    std::int64_t ticks_{0};
    std::int16_t offsetMinutes_{0};
    DateTimeKind kind_{DateTimeKind::Unspecified};
};

inline constexpr DateTime DateTime::MinValue{};
inline constexpr DateTime DateTime::MaxValue{DateTime::MaxTicks, DateTimeKind::Unspecified, 0};

}  // namespace runtime
