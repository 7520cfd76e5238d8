#pragma once
// Date-time values as the window holds them (days since 30 December 1899) and
// the calendar dates they stand for.

#include <array>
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

namespace datetime_detail {

// Days of the year before the first of each month, for common and leap years.
inline constexpr std::array<std::array<int, 13>, 2> DaysBeforeMonth = {{
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
}};

constexpr bool IsLeapYear(int Year) noexcept
{
    return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

}

// True when Year/Month/Day names a day of the years 1 to 9999; any values are accepted.
constexpr bool IsValidDate(std::int64_t Year, int Month, int Day) noexcept
{
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1)
        return false;
    const auto& Before = datetime_detail::DaysBeforeMonth[datetime_detail::IsLeapYear(static_cast<int>(Year))];
    return Day <= Before[Month] - Before[Month - 1];
}

// The TDateTime day of a valid date: y*365 + y div 4 - y div 100 + y div 400
// + day of the year - 693594, with y = Year - 1.
constexpr std::int64_t DayNumber(TCalendarDate Date) noexcept
{
    const std::int64_t y = Date.Year - 1;   // [0, 9998]
    const int DayOfYear =                   // [1, 366]
        datetime_detail::DaysBeforeMonth[datetime_detail::IsLeapYear(Date.Year)][Date.Month - 1] + Date.Day;
    return y * 365 + y / 4 - y / 100 + y / 400 + DayOfYear - 693594;
}

// The date of a day number in [FirstDayNumber, LastDayNumber]; inverse of DayNumber.
constexpr TCalendarDate DateFromDayNumber(std::int64_t Day) noexcept
{
    constexpr int DaysPer400Years = 146097;
    constexpr int DaysPer100Years = 36524;
    constexpr int DaysPer4Years = 1461;
    constexpr int DaysPerYear = 365;

    auto Rest = static_cast<int>(Day - FirstDayNumber);   // days since 1 January 0001: [0, 3652058]
    const int Cycles400 = Rest / DaysPer400Years;         // [0, 24]
    Rest %= DaysPer400Years;                              // [0, 146096]
    // The last day of a 400-year cycle is the 366th day of its fourth century's
    // last year, not the first day of a fifth century; the same holds for years.
    int Centuries = Rest / DaysPer100Years;               // [0, 4]
    if (Centuries == 4)
        Centuries = 3;                                    // [0, 3]
    Rest -= Centuries * DaysPer100Years;                  // [0, 36524]; 36524 only in the fourth century
    const int Cycles4 = Rest / DaysPer4Years;             // [0, 24]
    Rest %= DaysPer4Years;                                // [0, 1460]
    int Years = Rest / DaysPerYear;                       // [0, 4]
    if (Years == 4)
        Years = 3;                                        // [0, 3]
    Rest -= Years * DaysPerYear;                          // day of the year from 0: [0, 365]

    const int Year = Cycles400 * 400 + Centuries * 100 + Cycles4 * 4 + Years + 1;   // [1, 9999]
    const auto& Before = datetime_detail::DaysBeforeMonth[datetime_detail::IsLeapYear(Year)];
    int Month = 1;
    while (Rest >= Before[Month])
        ++Month;                                          // [1, 12]: Rest < Before[12]
    return {Year, Month, Rest - Before[Month - 1] + 1};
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
