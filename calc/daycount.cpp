#include "daycount.h"

#include "rounding.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// A value's position on the forward time line: its day plus its time of day.
// Exact in any precision: the result needs no more bits than Value.
long double ForwardLine(TDateTime Value) noexcept
{
    if (Value >= 0)
        return Value;
    const long double Day = std::trunc(Value);
    return 2 * Day - Value;
}

}

std::int64_t CountDays(TDateTime Birth, TDateTime Target) noexcept
{
    const TNearestRoundingScope Rounding;
    // Days before 30 December 1899 carry their time of day backwards; count on
    // the forward line so both sides agree.
    const auto Difference = static_cast<double>(ForwardLine(Target) - ForwardLine(Birth));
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
