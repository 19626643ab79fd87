#pragma once

// TimeSpan: a signed length of time in ticks of 100 ns, with the class library's arithmetic and texts.
//
// Components (Hours(), Seconds(), ...) are truncated toward zero and carry the sign; Total...() are doubles.
// FromSeconds and the other From... take the exact number of ticks (truncated below one tick); NaN gives zero
// and values past the range clamp to MinValue / MaxValue instead of throwing.
//
// Texts: ToString() is "[-][d.]hh:mm:ss[.fffffff]" (the fraction only when there is one); "c" is the same,
// "g" is "[-][d:]h:mm:ss[.FFFFFFF]" and "G" is "[-]d:hh:mm:ss.fffffff". Custom formats know d..dddddddd,
// h, hh, m, mm, s, ss, f..fffffff (truncated, never rounded), F..FFFFFFF (trailing zeros dropped), quoted
// literals, "\\" escapes and "%x" for a one-letter custom format; they never write a sign. Other characters
// are copied as they stand (the class library would reject them), so "hh:mm:ss" works as one expects.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Result.h"

namespace runtime {

class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond{10'000};
    static constexpr std::int64_t TicksPerSecond{10'000'000};
    static constexpr std::int64_t TicksPerMinute{60 * TicksPerSecond};
    static constexpr std::int64_t TicksPerHour{60 * TicksPerMinute};
    static constexpr std::int64_t TicksPerDay{24 * TicksPerHour};

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_{ticks} {}
    constexpr TimeSpan(int hours, int minutes, int seconds)
        : ticks_{hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond} {}
    constexpr TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0)
        : ticks_{days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond +
                 milliseconds * TicksPerMillisecond} {}

    static constexpr TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan{ticks}; }
    static TimeSpan FromMilliseconds(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromDays(double value);

    static const TimeSpan Zero;
    static const TimeSpan MinValue;
    static const TimeSpan MaxValue;

    [[nodiscard]] constexpr std::int64_t Ticks() const { return ticks_; }
    [[nodiscard]] constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    [[nodiscard]] constexpr int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
    [[nodiscard]] constexpr int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
    [[nodiscard]] constexpr int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
    [[nodiscard]] constexpr int Milliseconds() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }
    [[nodiscard]] double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
    [[nodiscard]] double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
    [[nodiscard]] double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
    [[nodiscard]] double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    [[nodiscard]] double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }

    [[nodiscard]] constexpr TimeSpan Duration() const { return TimeSpan{ticks_ < 0 ? -ticks_ : ticks_}; }
    [[nodiscard]] constexpr TimeSpan Negate() const { return TimeSpan{-ticks_}; }
    [[nodiscard]] constexpr TimeSpan Add(TimeSpan other) const { return TimeSpan{ticks_ + other.ticks_}; }
    [[nodiscard]] constexpr TimeSpan Subtract(TimeSpan other) const { return TimeSpan{ticks_ - other.ticks_}; }

    constexpr TimeSpan operator-() const { return Negate(); }
    constexpr TimeSpan operator+(TimeSpan other) const { return Add(other); }
    constexpr TimeSpan operator-(TimeSpan other) const { return Subtract(other); }
    constexpr TimeSpan& operator+=(TimeSpan other) {
        ticks_ += other.ticks_;
        return *this;
    }
    constexpr TimeSpan& operator-=(TimeSpan other) {
        ticks_ -= other.ticks_;
        return *this;
    }
    constexpr auto operator<=>(const TimeSpan&) const = default;

    [[nodiscard]] std::string ToString() const;
    [[nodiscard]] std::string ToString(std::string_view format) const;
    void AppendTo(std::string& out, std::string_view format = {}) const;

    // Reads "[ws][-][d.]hh:mm[:ss[.fffffff]][ws]" and "[-]d" (whole days), as TimeSpan.Parse does.
    static Result<TimeSpan> Parse(std::string_view text);

private:
    std::int64_t ticks_{0};
};

inline constexpr TimeSpan TimeSpan::Zero{0};
inline constexpr TimeSpan TimeSpan::MinValue{INT64_MIN};
inline constexpr TimeSpan TimeSpan::MaxValue{INT64_MAX};

}  // namespace runtime
