// The day count between two date-time values and its text.

#include "daycount.h"

#include "extended.h"
#include "rounding.h"

#include <charconv>
#include <cmath>
#include <string_view>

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
    static constexpr std::string_view Prefix = "Количество дней между датами ";
    char Digits[20];
    const auto End = std::to_chars(Digits, Digits + sizeof Digits, DayCount).ptr;
    std::string Text;
    Text.reserve(Prefix.size() + static_cast<std::size_t>(End - Digits));
    Text.append(Prefix).append(Digits, End);
    return Text;
}
