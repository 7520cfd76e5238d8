#pragma once

#include <cfenv>
#include <cmath>
#include <cstdint>

// Holds round-to-nearest for the lifetime of the object and gives the caller's
// mode back afterwards, so a calculation never depends on what was set before.
class TNearestRoundingScope {
public:
    TNearestRoundingScope() noexcept
        : FSaved(std::fegetround())
    {
        if (FSaved != FE_TONEAREST)
            std::fesetround(FE_TONEAREST);
    }
    ~TNearestRoundingScope()
    {
        if (FSaved != FE_TONEAREST)
            std::fesetround(FSaved);
    }
    TNearestRoundingScope(const TNearestRoundingScope&) = delete;
    TNearestRoundingScope& operator=(const TNearestRoundingScope&) = delete;

private:
    int FSaved;
};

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
