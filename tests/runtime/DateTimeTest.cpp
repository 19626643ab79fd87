/*
 * Pins down the date and time type: its tick arithmetic, calendar, text patterns, parsing and
 * binary form. Most tests start from one fixed afternoon whose tick count is known, and compare
 * either ticks or written text with it. Larger groups of cases sit in tables, with a trace naming
 * the row that fails. Clock readings and UTC offsets are passed in as arguments, so no result
 * depends on the machine's clock or time zone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "runtime/DateTime.h"
#include "runtime/Format.h"

namespace {

using runtime::DateTime;
using runtime::DateTimeKind;
using runtime::TimeSpan;

// Sunday, 9 March 2025, 14:05:07.
const DateTime Afternoon{2025, 3, 9, 14, 5, 7};
// A tick is 100 ns, counted from 1 January of year 1. There are 739318 days up to 9 March 2025, at
// 864000000000 ticks each, and 14:05:07 adds 50707 seconds of 10000000 ticks.
constexpr long long AfternoonTicks{638771259070000000};

TEST(DateTime, TicksAndCalendar) {
    EXPECT_EQ(Afternoon.Ticks(), AfternoonTicks);
    EXPECT_EQ(Afternoon.Year(), 2025);
    EXPECT_EQ(Afternoon.Month(), 3);
    EXPECT_EQ(Afternoon.Day(), 9);
    EXPECT_EQ(Afternoon.Hour(), 14);
    EXPECT_EQ(Afternoon.Minute(), 5);
    EXPECT_EQ(Afternoon.Second(), 7);
    EXPECT_EQ(Afternoon.DayOfWeek(), runtime::DayOfWeek::Sunday);
    // 31 days of January, 28 of February and 9 of March: the count starts at 1, not 0.
    EXPECT_EQ(Afternoon.DayOfYear(), 68);
    EXPECT_EQ(Afternoon.Date(), DateTime(2025, 3, 9));
    EXPECT_EQ(Afternoon.TimeOfDay(), TimeSpan(14, 5, 7));
    EXPECT_EQ(DateTime{}.Ticks(), 0);
    // The last tick of 31 December 9999; one more would begin the year 10000.
    EXPECT_EQ(DateTime::MaxValue.Ticks(), 3155378975999999999LL);
    EXPECT_EQ(DateTime::MaxValue.Year(), 9999);
    EXPECT_EQ(DateTime(1, 1, 1).DayOfWeek(), runtime::DayOfWeek::Monday);

    // Dates around the leap rules: leap days in 1600 and 2000, the day after February in 1900,
    // which has no leap day, and the last day of both leap and common years.
    static const struct {
        int year;
        int month;
        int day;
    } calendar[] = {{1, 1, 1},      {1600, 2, 29}, {1900, 3, 1},   {2000, 2, 29}, {2000, 12, 31},
                    {2023, 12, 31}, {2024, 2, 29}, {2024, 12, 31}, {2100, 1, 1},  {9999, 12, 31}};
    for (const auto& c : calendar) {
        SCOPED_TRACE(runtime::Format("{0}-{1}-{2}", c.year, c.month, c.day));
        // The last millisecond of the day, so a calendar calculation that rounds up would land on
        // the next date.
        const DateTime value{c.year, c.month, c.day, 23, 59, 59, 999};
        int y{0};
        int m{0};
        int d{0};
        value.GetDate(y, m, d);
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(d, c.day);
        // Adding a day to 31 December 9999 stops at MaxValue, which lies on the same date, so the
        // expected difference there is 0 and not a full day.
        EXPECT_EQ(value.AddDays(1).Date().Ticks() - value.Date().Ticks(),
                  c.year == 9999 && c.month == 12 ? DateTime::MaxValue.Date().Ticks() - value.Date().Ticks()
                                                  : TimeSpan::TicksPerDay);
    }
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_TRUE(DateTime::IsLeapYear(2024));
    EXPECT_EQ(DateTime::DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
    // A month outside the year gives 0 days instead of an error.
    EXPECT_EQ(DateTime::DaysInMonth(2024, 13), 0);
}

// Create reports a date that does not exist as a failed result. Hour 24 and minute 60 are refused
// as well, not carried over into the next day or hour.
TEST(DateTime, CreateRejectsImpossibleDates) {
    EXPECT_TRUE(DateTime::Create(2024, 2, 29));
    EXPECT_FALSE(DateTime::Create(2023, 2, 29));
    EXPECT_FALSE(DateTime::Create(2025, 13, 1));
    EXPECT_FALSE(DateTime::Create(0, 1, 1));
    EXPECT_FALSE(DateTime::Create(2025, 1, 1, 24));
    EXPECT_FALSE(DateTime::Create(2025, 1, 1, 0, 60));
}

TEST(DateTime, FromInjectedWallClock) {
    using namespace std::chrono;
    // A default time point is the start of 1970 in UTC, so its ticks are the distance from year 1
    // to the Unix epoch.
    const system_clock::time_point epoch{};
    EXPECT_EQ(DateTime::FromUtcTimePoint(epoch).Ticks(), DateTime::UnixEpochTicks);
    EXPECT_EQ(DateTime::FromUtcTimePoint(epoch).Kind(), DateTimeKind::Utc);

    const system_clock::time_point utc =
        sys_days{year{2025} / 3 / 9} + hours{12} + minutes{5} + seconds{7} + milliseconds{250};
    // The offset is in minutes and is added to the clock: 12:05:07.250 UTC plus 120 minutes reads
    // 14:05:07.250.
    const DateTime local = DateTime::FromTimePoint(utc, 120);
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.UtcOffsetMinutes(), 120);
    EXPECT_EQ(local.ToString("yyyy-MM-dd HH:mm:ss.fff"), "2025-03-09 14:05:07.250");
    EXPECT_EQ(local.ToUniversalTime().ToString("HH:mm"), "12:05");
    EXPECT_EQ(local.ToUniversalTime().Kind(), DateTimeKind::Utc);
    // The value remembers its offset, so the way back takes the 120 minutes off again and meets
    // the original time point.
    EXPECT_EQ(local.ToTimePoint(), utc);
    EXPECT_EQ(DateTime::FromTimePoint(utc, -300).ToString("HH:mm zzz"), "07:05 -05:00");
    // Same ticks, different kinds: equal, as the class library compares.
    EXPECT_EQ(DateTime::SpecifyKind(Afternoon, DateTimeKind::Utc), Afternoon);
}

TEST(DateTime, Arithmetic) {
    EXPECT_EQ(Afternoon.AddSeconds(65.25).ToString("HH:mm:ss.ff"), "14:06:12.25");
    EXPECT_EQ(Afternoon.AddSeconds(1e-8).Ticks(), AfternoonTicks);  // below one tick
    // Fractions of a millisecond count: 1.5 ms is 15000 ticks.
    EXPECT_EQ(Afternoon.AddMilliseconds(1.5).Ticks(), AfternoonTicks + 15000);
    EXPECT_EQ(Afternoon.AddMinutes(-5).ToString("HH:mm:ss"), "14:00:07");
    EXPECT_EQ(Afternoon.AddHours(10).ToString("yyyy-MM-dd HH"), "2025-03-10 00");
    // 9 March is day 68 of the year, so going back 68 days reaches the last day of the year
    // before.
    EXPECT_EQ(Afternoon.AddDays(-68).ToString("yyyy-MM-dd"), "2024-12-31");
    // Month and year steps keep the day where they can and otherwise fall back to the last day of
    // the target month. 31 March 2024 less 13 months is February 2023, so the day becomes 28.
    EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2023, 1, 31).AddMonths(1), DateTime(2023, 2, 28));
    EXPECT_EQ(DateTime(2024, 3, 31).AddMonths(-13), DateTime(2023, 2, 28));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    // Results beyond either end of the calendar stop at MinValue or MaxValue; they neither wrap
    // nor fail.
    EXPECT_EQ(DateTime{}.AddDays(-1), DateTime::MinValue);
    EXPECT_EQ(DateTime::MaxValue.AddSeconds(1), DateTime::MaxValue);
    EXPECT_EQ(DateTime::MaxValue.AddYears(1), DateTime::MaxValue);
    EXPECT_EQ(Afternoon - DateTime(2025, 3, 9), TimeSpan(14, 5, 7));
    EXPECT_EQ(Afternoon + TimeSpan::FromSeconds(3), DateTime(2025, 3, 9, 14, 5, 10));
    EXPECT_EQ(Afternoon - TimeSpan::FromMinutes(5), DateTime(2025, 3, 9, 14, 0, 7));
    EXPECT_LT(Afternoon, Afternoon.AddTicks(1));
    // Arithmetic keeps the kind of the value it started from.
    EXPECT_EQ(Afternoon.AddSeconds(1.5).Kind(), DateTimeKind::Unspecified);
}

TEST(DateTime, CustomPatterns) {
    // Single-digit hour, minute and second show the padding, and 56 ms starts with a zero in its
    // first decimal.
    const DateTime morning{2025, 11, 23, 9, 3, 4, 56};
    // The number of repeated letters sets the width: d gives 9, dd 09, ddd Sun and dddd Sunday. A
    // lone letter would choose a standard format, so %d asks for the plain day number. Lower-case
    // f keeps zeros while F drops them at the end, along with the point if nothing is left. Quoted
    // or backslashed text and letters without a meaning, such as T and Z, are copied. K writes
    // nothing for an unspecified kind and Z for UTC.
    static const struct {
        const DateTime& value;
        const char* format;
        const char* want;
    } cases[] = {
        {Afternoon, "yyyyMMddTHHmmss", "20250309T140507"},
        {Afternoon, "yyyy-MM-ddTHH-mm-ss", "2025-03-09T14-05-07"},
        {Afternoon, "MM | dd | yyyy", "03 | 09 | 2025"},
        {Afternoon, "HH : mm : ss", "14 : 05 : 07"},
        {Afternoon, "yyyy-MM-dd HH:mm:ss", "2025-03-09 14:05:07"},
        {Afternoon, "yyyy-MM-ddTHH:mm:ssZ", "2025-03-09T14:05:07Z"},
        {Afternoon, "HH:mm:ss", "14:05:07"},
        {Afternoon, "dd", "09"},
        {Afternoon, "%d", "9"},
        {Afternoon, "d MMM yyyy", "9 Mar 2025"},
        {Afternoon, "MMMM", "March"},
        {Afternoon, "ddd, dddd", "Sun, Sunday"},
        {Afternoon, "hh:mm tt", "02:05 PM"},
        {Afternoon, "h t", "2 P"},
        {Afternoon, "yy y yyy yyyyy", "25 25 2025 02025"},
        {morning, "HH:mm:ss.f", "09:03:04.0"},
        {morning, "HH:mm:ss.fff", "09:03:04.056"},
        {morning, "HH:mm:ss.FF", "09:03:04.05"},
        {Afternoon, "HH:mm:ss.FFF", "14:05:07"},
        {morning, "h:mm tt", "9:03 AM"},
        {DateTime{2025, 1, 1, 0, 30}, "hh:mm tt", "12:30 AM"},
        {DateTime{2025, 1, 1, 12, 30}, "h:mm tt", "12:30 PM"},
        {Afternoon, "'Day' d \\o\\f M", "Day 9 of 3"},
        {Afternoon, "\"quoted: \"HH", "quoted: 14"},
        {DateTime{}, "yyyy-MM-ddTHH:mm:ssZ", "0001-01-01T00:00:00Z"},
        {Afternoon, "K", ""},
        {DateTime::SpecifyKind(Afternoon, DateTimeKind::Utc), "HH:mmK", "14:05Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(c.value.ToString(c.format), c.want);
    }
}

TEST(DateTime, FractionsAreTruncated) {
    // 65.25 s and 59.96 s past midnight.
    EXPECT_EQ(DateTime{}.AddSeconds(65.25).ToString("HH:mm:ss.f"), "00:01:05.2");
    EXPECT_EQ(DateTime{}.AddSeconds(65.25).ToString("HH:mm:ss.fff"), "00:01:05.250");
    // Rounding would turn 59.96 into a full minute; cutting keeps the text within the second that
    // the value is in.
    EXPECT_EQ(DateTime{}.AddSeconds(59.96).ToString("HH:mm:ss.f"), "00:00:59.9");
    // One tick short of a second still shows all seven digits.
    EXPECT_EQ(DateTime{}.AddTicks(9999999).ToString("ss.fffffff"), "00.9999999");
}

TEST(DateTime, StandardFormats) {
    // The 120 ms show up only in "o", which writes all seven decimals; the other formats leave
    // them out.
    const DateTime utc = DateTime::SpecifyKind(DateTime{2025, 3, 9, 14, 5, 7, 120}, DateTimeKind::Utc);
    // A single letter selects a whole layout, and case matters: T has seconds while t has none. An
    // empty format means the same as G.
    static const struct {
        const char* format;
        const char* want;
    } cases[] = {
        {"", "3/9/2025 2:05:07 PM"},
        {"G", "3/9/2025 2:05:07 PM"},
        {"g", "3/9/2025 2:05 PM"},
        {"T", "2:05:07 PM"},
        {"t", "2:05 PM"},
        {"d", "3/9/2025"},
        {"D", "Sunday, March 9, 2025"},
        {"F", "Sunday, March 9, 2025 2:05:07 PM"},
        {"f", "Sunday, March 9, 2025 2:05 PM"},
        {"M", "March 9"},
        {"Y", "March 2025"},
        {"s", "2025-03-09T14:05:07"},
        {"u", "2025-03-09 14:05:07Z"},
        {"o", "2025-03-09T14:05:07.1200000Z"},
        {"R", "Sun, 09 Mar 2025 14:05:07 GMT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(utc.ToString(c.format), c.want);
    }
    EXPECT_EQ(Afternoon.ToString(), "3/9/2025 2:05:07 PM");
    // Both items use the same argument. Only the first colon separates the index from the pattern,
    // so the one in HH:mm stays part of it.
    EXPECT_EQ(runtime::Format("at {0}|{0:HH:mm}", Afternoon), "at 3/9/2025 2:05:07 PM|14:05");
    // Local values: "o" carries the offset; "u" is written in UTC.
    const DateTime local = DateTime::FromUtcTimePoint({}).ToLocalTime(90);
    EXPECT_EQ(local.ToString("o"), "1970-01-01T01:30:00.0000000+01:30");
    // The local 01:30 less its 90 minutes is midnight UTC again.
    EXPECT_EQ(local.ToString("u"), "1970-01-01 00:00:00Z");
}

TEST(DateTime, Parse) {
    // Missing parts count as zero, so leaving out 7 seconds takes 70000000 ticks off. Text with an
    // offset is turned into UTC: 16:05:07 at +02:00 and 09:05:07 at -05:00 both mean 14:05:07.
    // Outer spaces and the case of PM are forgiven, but one-digit minutes, one-digit months in the
    // year-first form, hour 13 with PM and trailing words are not.
    static const struct {
        const char* text;
        bool ok;
        long long ticks;
        DateTimeKind kind;
    } cases[] = {
        {"3/9/2025 2:05:07 PM", true, AfternoonTicks, DateTimeKind::Unspecified},
        {"  3/9/2025 2:05:07 pm ", true, AfternoonTicks, DateTimeKind::Unspecified},
        {"03/09/2025 14:05:07", true, AfternoonTicks, DateTimeKind::Unspecified},
        {"3/9/2025 2:05 PM", true, AfternoonTicks - 70000000, DateTimeKind::Unspecified},
        {"3/9/2025", true, AfternoonTicks - (14 * 3600 + 5 * 60 + 7) * 10000000LL, DateTimeKind::Unspecified},
        {"2025-03-09T14:05:07", true, AfternoonTicks, DateTimeKind::Unspecified},
        {"2025-03-09 14:05:07", true, AfternoonTicks, DateTimeKind::Unspecified},
        {"2025-03-09T14:05:07.5", true, AfternoonTicks + 5000000, DateTimeKind::Unspecified},
        {"2025-03-09T14:05:07Z", true, AfternoonTicks, DateTimeKind::Utc},
        {"2025-03-09T16:05:07+02:00", true, AfternoonTicks, DateTimeKind::Utc},
        {"2025-03-09T09:05:07-0500", true, AfternoonTicks, DateTimeKind::Utc},
        {"12/31/2024 12:00:00 AM", true, 638712000000000000, DateTimeKind::Unspecified},
        {"2/29/2023", false, 0, DateTimeKind::Unspecified},
        {"13/1/2025", false, 0, DateTimeKind::Unspecified},
        {"3/9/2025 13:05:07 PM", false, 0, DateTimeKind::Unspecified},
        {"3/9/2025 2:5:07 PM", false, 0, DateTimeKind::Unspecified},
        {"2025-3-9", false, 0, DateTimeKind::Unspecified},
        {"2025-03-09T25:00:00", false, 0, DateTimeKind::Unspecified},
        {"2025-03-09T14:05:07 extra", false, 0, DateTimeKind::Unspecified},
        {"", false, 0, DateTimeKind::Unspecified},
        {"yesterday", false, 0, DateTimeKind::Unspecified},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = DateTime::Parse(c.text);
        // Has to stop the test on a mismatch, because the lines below read the parsed value. The
        // ticks and kind in the refused rows are not looked at.
        ASSERT_EQ(parsed.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(parsed->Ticks(), c.ticks);
            EXPECT_EQ(parsed->Kind(), c.kind);
        }
    }
    EXPECT_EQ(DateTime::Parse("x").error(), "String 'x' was not recognized as a valid DateTime.");
}

// Unlike Parse, the exact form takes the text as the pattern has it: a leading space, a missing Z
// or a two-digit year under yyyy fails. Only the case of month names is free, and writing back
// restores it, so "mar" returns as "Mar".
TEST(DateTime, ParseExactAndRoundTrips) {
    static const struct {
        const char* text;
        const char* format;
        bool ok;
        const char* writtenBack;  // the same value written with the same format
    } cases[] = {
        {"2025-03-09T14:05:07Z", "yyyy-MM-ddTHH:mm:ssZ", true, "2025-03-09T14:05:07Z"},
        {"20250309T140507", "yyyyMMddTHHmmss", true, "20250309T140507"},
        {"03 | 09 | 2025", "MM | dd | yyyy", true, "03 | 09 | 2025"},
        {"3/9/2025 2:05:07 PM", "G", true, "3/9/2025 2:05:07 PM"},
        {"Sunday, March 9, 2025 2:05:07 PM", "F", true, "Sunday, March 9, 2025 2:05:07 PM"},
        {"09 mar 2025 14:05:07", "dd MMM yyyy HH:mm:ss", true, "09 Mar 2025 14:05:07"},
        {" 2025-03-09T14:05:07Z", "yyyy-MM-ddTHH:mm:ssZ", false, ""},
        {"2025-03-09T14:05:07", "yyyy-MM-ddTHH:mm:ssZ", false, ""},
        {"2025-03-09T14:05:07Zx", "yyyy-MM-ddTHH:mm:ssZ", false, ""},
        {"2025-02-30T14:05:07Z", "yyyy-MM-ddTHH:mm:ssZ", false, ""},
        {"25-03-09", "yyyy-MM-dd", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = DateTime::ParseExact(c.text, c.format);
        ASSERT_EQ(parsed.has_value(), c.ok);
        if (c.ok) {
            // The date is compared directly; the time of day is covered by the text written back.
            EXPECT_EQ(parsed->Date(), Afternoon.Date());
            EXPECT_EQ(parsed->ToString(c.format), c.writtenBack);
        }
    }
    // 123 ms plus 4567 ticks makes the fraction .1234567, which uses all seven digits and would
    // show the loss of even the last one.
    const DateTime precise = DateTime{2025, 3, 9, 14, 5, 7, 123}.AddTicks(4567);
    for (const char* format : {"o", "yyyy-MM-dd HH:mm:ss.fffffff", "HH:mm:ss.FFFFFFF"}) {
        SCOPED_TRACE(format);
        const auto back = DateTime::ParseExact(precise.ToString(format), format);
        ASSERT_TRUE(back);
        // The last of the three formats has no date in it, so only the time of day can be
        // compared.
        EXPECT_EQ(back->TimeOfDay(), precise.TimeOfDay());
    }
    const auto offset = DateTime::ParseExact("2025-03-09T16:05:07+02:00", "yyyy-MM-ddTHH:mm:ssK");
    ASSERT_TRUE(offset);
    // K reads the +02:00, and the two hours are taken off to give UTC.
    EXPECT_EQ(offset->Ticks(), AfternoonTicks);
    EXPECT_EQ(offset->Kind(), DateTimeKind::Utc);
    // Two-digit years split between 49 and 50: up to 49 they belong to the 2000s, from 50 to the
    // 1900s.
    EXPECT_EQ(DateTime::ParseExact("49-1-5", "yy-M-d")->Year(), 2049);
    EXPECT_EQ(DateTime::ParseExact("50-1-5", "yy-M-d")->Year(), 1950);
}

TEST(DateTime, TicksTextAndBinaryForm) {
    EXPECT_EQ(DateTime::ParseTicks("638771259070000000")->Ticks(), AfternoonTicks);
    EXPECT_EQ(DateTime::ParseTicks(" 0 ")->Ticks(), 0);
    EXPECT_FALSE(DateTime::ParseTicks("-1"));
    // One tick more than MaxValue, the smallest count that is out of range.
    EXPECT_FALSE(DateTime::ParseTicks("3155378976000000000"));
    EXPECT_FALSE(DateTime::ParseTicks("12.5"));
    EXPECT_EQ(runtime::Format("{0}_client.txt", Afternoon.Ticks()), "638771259070000000_client.txt");

    const DateTime utc = DateTime::SpecifyKind(Afternoon, DateTimeKind::Utc);
    // The kind is kept in the top bits above the ticks: bit 62 marks UTC.
    EXPECT_EQ(static_cast<unsigned long long>(utc.ToBinary()), 0x4000000000000000ULL | AfternoonTicks);
    EXPECT_EQ(DateTime::FromBinary(utc.ToBinary()).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::FromBinary(Afternoon.ToBinary()).Kind(), DateTimeKind::Unspecified);
    const DateTime local = utc.ToLocalTime(60);
    // A local value is stored as UTC ticks, so the reader must supply the offset to get the same
    // clock time back.
    const DateTime back = DateTime::FromBinary(local.ToBinary(), 60);
    EXPECT_EQ(back.Kind(), DateTimeKind::Local);
    EXPECT_EQ(back.Ticks(), local.Ticks());
    // Just after the calendar's start in local time the UTC ticks are negative; they wrap and come back.
    const DateTime early = DateTime::SpecifyKind(DateTime{}, DateTimeKind::Utc).ToLocalTime(60).AddMinutes(-50);
    // Makes sure the case is the intended one: 00:10 local at an offset of 60 minutes lies 50
    // minutes before the first tick in UTC.
    ASSERT_EQ(early.ToString("HH:mm"), "00:10");
    EXPECT_EQ(DateTime::FromBinary(early.ToBinary(), 60).Ticks(), early.Ticks());
}

}  // namespace
