#pragma once
// Rounding to whole numbers that gives the same result in every rounding mode.

#include <cmath>
#include <cstdint>

// The whole number nearest to Value, an exact half going to the even one, in
// every rounding mode. Value is finite and |Value| < 2^63.
inline std::int64_t RoundHalfEven(double Value) noexcept
{
    const double Magnitude = std::fabs(Value);
    const double Whole = std::floor(Magnitude);
    const double Fraction = Magnitude - Whole;   // exact: the fraction's bits are Magnitude's own
    auto Result = static_cast<std::int64_t>(Whole);
    if (Fraction > 0.5 || (Fraction == 0.5 && (Result & 1) != 0))
        ++Result;
    return std::signbit(Value) ? -Result : Result;
}
