// Date-time values to and from calendar dates, and the rounding mode the calculation sets.

#include "datetime.h"

#include "extended.h"
#include "rounding.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace {

// 1 January 0001 23:59:59.999: before day 0 the time of day counts away from
// zero, so the last moment of the first day is the most negative value there is.
constexpr TDateTime MostNegativeDateTime = (-693593.0 * MsPerDay - (MsPerDay - 1)) / MsPerDay;

}

TDateTime EncodeDateTime(TCalendarDate Date, int MsOfDay) noexcept
{
    const std::int64_t Day = DayNumber(Date);
    // One correctly rounded division of the exact count of milliseconds.
    const std::int64_t Ms = Day * MsPerDay + (Day >= 0 ? MsOfDay : -MsOfDay);
    return ExtendedToDouble(Divide(ExtendedFromInteger(Ms), MsPerDay, DoubleDigits));
}

TCalendarDateTime DecodeDateTime(TDateTime Value) noexcept
{
    if (std::isnan(Value))
        Value = 0;
    Value = std::clamp(Value, MostNegativeDateTime, LatestDateTime);
    // The date is the whole part toward zero: the fraction points away from day 0.
    const double Whole = std::trunc(Value);
    auto Day = static_cast<std::int64_t>(Whole);   // [FirstDayNumber, LastDayNumber]
    const TExtended Fraction = ExtendedFromDouble(std::fabs(Value - Whole));   // [0, 1)
    // [0, MsPerDay]: a fraction just below 1 rounds up to the next day.
    auto Ms = RoundHalfEven(ExtendedToDouble(Multiply(Fraction, ExtendedFromInteger(MsPerDay), DoubleDigits)));
    if (Ms == MsPerDay) {
        Ms = 0;
        Day += Value < 0 ? -1 : 1;
    }
    return {DateFromDayNumber(Day), static_cast<int>(Ms)};
}

TDateTime ReplaceDatePart(TDateTime Value, TCalendarDate Date) noexcept
{
    return EncodeDateTime(Date, DecodeDateTime(Value).MsOfDay);
}

void SetupNumericEnvironment() noexcept
{
    std::fesetround(FE_TONEAREST);
}
