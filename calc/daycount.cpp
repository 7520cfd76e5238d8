// The day count between two date-time values and its text.

#include "daycount.h"

#include "extended.h"
#include "rounding.h"

#include <cmath>

namespace {

// A value's position on the forward time line: its day plus its time of day.
// Exact: the result needs no more bits than Value.
double ForwardLine(TDateTime Value) noexcept
{
    if (Value >= 0)
        return Value;
    const double Day = std::trunc(Value);
    return 2 * Day - Value;
}

}

std::int64_t CountDays(TDateTime Birth, TDateTime Target) noexcept
{
    // Days before 30 December 1899 carry their time of day backwards; count on
    // the forward line so both sides agree. The difference has a 64-bit
    // significand before it is stored as a double.
    const double Difference = ExtendedToDouble(
        Subtract(ExtendedFromDouble(ForwardLine(Target)), ExtendedFromDouble(ForwardLine(Birth))));
    return RoundHalfEven(Difference);
}

std::string FormatDayCount(std::int64_t DayCount)
{
    return "Количество дней между датами " + std::to_string(DayCount);
}
