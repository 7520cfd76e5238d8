#pragma once

#include <cfenv>
#include <cmath>
#include <cstdint>

// Holds round-to-nearest for the lifetime of the object and gives the caller's
// mode back afterwards, so a calculation never depends on what was set before.
class NearestRoundingScope {
public:
    NearestRoundingScope() noexcept
        : m_saved(std::fegetround())
    {
        if (m_saved != FE_TONEAREST)
            std::fesetround(FE_TONEAREST);
    }
    ~NearestRoundingScope()
    {
        if (m_saved != FE_TONEAREST)
            std::fesetround(m_saved);
    }
    NearestRoundingScope(const NearestRoundingScope&) = delete;
    NearestRoundingScope& operator=(const NearestRoundingScope&) = delete;

private:
    int m_saved;
};

// The whole number nearest to Value, an exact half going to the even one, in
// every rounding mode. Value is finite and |Value| < 2^63.
inline std::int64_t roundHalfEven(double Value) noexcept
{
    const double Magnitude = std::fabs(Value);
    const double Whole = std::floor(Magnitude);
    const double Fraction = Magnitude - Whole;   // exact: the fraction's bits are Magnitude's own
    auto Result = static_cast<std::int64_t>(Whole);
    if (Fraction > 0.5 || (Fraction == 0.5 && (Result & 1) != 0))
        ++Result;
    return std::signbit(Value) ? -Result : Result;
}
