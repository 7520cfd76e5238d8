#pragma once
// Date-time values as the window holds them (days since 30 December 1899) and
// the calendar dates they stand for.

#include <chrono>
#include <cstdint>

// Days since 30 December 1899 00:00. The fraction is the time of day; for days
// before 30 December 1899 it is subtracted, so it always points away from day 0.
using TDateTime = double;

// A day of the proleptic Gregorian calendar, years 1 to 9999.
struct TCalendarDate {
    int Year;
    int Month;
    int Day;

    friend constexpr bool operator==(const TCalendarDate&, const TCalendarDate&) = default;
};

constexpr int MsPerDay = 86400000;
constexpr std::int64_t FirstDayNumber = -693593;   // 1 January 0001
constexpr std::int64_t LastDayNumber = 2958465;    // 31 December 9999
constexpr TDateTime EarliestDateTime = -693593.0;  // 1 January 0001 00:00, the earliest moment
// 31 December 9999 23:59:59.999, the latest moment and the largest value there is.
constexpr TDateTime LatestDateTime = (2958465.0 * MsPerDay + (MsPerDay - 1)) / MsPerDay;

// 30 December 1899, day 0 of TDateTime.
inline constexpr std::chrono::sys_days DayZero = std::chrono::year(1899) / 12 / 30;

// True when Year/Month/Day names a day of the years 1 to 9999; any values are accepted.
constexpr bool IsValidDate(std::int64_t Year, int Month, int Day) noexcept
{
    // The calendar's types keep a month and a day in a byte: larger values are refused first.
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1)
        return false;
    const auto Last = std::chrono::year(static_cast<int>(Year)) / Month / std::chrono::last;
    return Day <= static_cast<int>(static_cast<unsigned>(Last.day()));
}

// The TDateTime day of a valid date: days since 30 December 1899.
constexpr std::int64_t DayNumber(TCalendarDate Date) noexcept
{
    const std::chrono::sys_days Day = std::chrono::year(Date.Year) / Date.Month / Date.Day;
    return (Day - DayZero).count();
}

// The date of a day number in [FirstDayNumber, LastDayNumber]; inverse of DayNumber.
constexpr TCalendarDate DateFromDayNumber(std::int64_t Day) noexcept
{
    const std::chrono::year_month_day Date{DayZero + std::chrono::days(Day)};
    return {static_cast<int>(Date.year()), static_cast<int>(static_cast<unsigned>(Date.month())),
            static_cast<int>(static_cast<unsigned>(Date.day()))};
}

// The value of a valid date at MsOfDay milliseconds after midnight, MsOfDay in
// [0, MsPerDay): day + t from day 0 on, day - t before it, correctly rounded.
TDateTime EncodeDateTime(TCalendarDate Date, int MsOfDay) noexcept;

// A day of the calendar and a time of day on it, MsOfDay in [0, MsPerDay).
struct TCalendarDateTime {
    TCalendarDate Date;
    int MsOfDay;
};

// Date and time of day of Value, the time rounded to the nearest millisecond;
// inverse of EncodeDateTime. Values beyond the valid range are taken at its
// nearest end, NaN as 30 December 1899 00:00.
TCalendarDateTime DecodeDateTime(TDateTime Value) noexcept;

// Value moved to the valid date Date, keeping its time of day.
TDateTime ReplaceDatePart(TDateTime Value, TCalendarDate Date) noexcept;

// Sets the process-wide rounding to nearest, halves to even; call once at start-up.
void SetupNumericEnvironment() noexcept;
