#include "extended.h"

#include <array>

namespace {

using extended_detail::TWide;

// Fixed point with 118 fraction bits in 128: magnitudes below 1024, steps of 2^-118.
constexpr int FractionBits = 118;

using TLimbs = std::array<std::uint64_t, 4>;   // 32 bits each, lowest first

constexpr TLimbs LimbsOf(TWide Value) noexcept
{
    return {Value.Low & 0xFFFFFFFFu, Value.Low >> 32, Value.High & 0xFFFFFFFFu, Value.High >> 32};
}

constexpr TWide WideOf(const TLimbs& Limbs) noexcept
{
    return {(Limbs[3] << 32) | Limbs[2], (Limbs[1] << 32) | Limbs[0]};
}

constexpr TWide Add(TWide A, TWide B) noexcept
{
    const std::uint64_t Low = A.Low + B.Low;
    return {A.High + B.High + (Low < A.Low ? 1 : 0), Low};
}

constexpr TWide SubtractWide(TWide A, TWide B) noexcept
{
    return {A.High - B.High - (A.Low < B.Low ? 1 : 0), A.Low - B.Low};
}

constexpr bool Less(TWide A, TWide B) noexcept
{
    return A.High < B.High || (A.High == B.High && A.Low < B.Low);
}

// A * B in fixed point, cut toward zero; the product stays below 1024.
constexpr TWide MultiplyFixed(TWide A, TWide B) noexcept
{
    const TLimbs X = LimbsOf(A);
    const TLimbs Y = LimbsOf(B);
    std::array<std::uint64_t, 8> Product{};
    for (std::size_t I = 0; I < 4; ++I) {
        std::uint64_t Carry = 0;
        for (std::size_t J = 0; J < 4; ++J) {
            const std::uint64_t Sum = Product[I + J] + X[I] * Y[J] + Carry;
            Product[I + J] = Sum & 0xFFFFFFFFu;
            Carry = Sum >> 32;
        }
        Product[I + 4] = Carry;
    }
    // Drop the 118 lowest bits: three limbs and 22 bits.
    TLimbs Result;
    for (std::size_t K = 0; K < 4; ++K)
        Result[K] = ((Product[3 + K] >> 22) | (Product[4 + K] << 10)) & 0xFFFFFFFFu;
    return WideOf(Result);
}

// A / Divisor, cut toward zero.
constexpr TWide DivideFixed(TWide A, std::uint32_t Divisor) noexcept
{
    TLimbs Limbs = LimbsOf(A);
    std::uint64_t Remainder = 0;
    for (std::size_t I = 4; I-- > 0;) {
        const std::uint64_t Current = (Remainder << 32) | Limbs[I];
        Limbs[I] = Current / Divisor;
        Remainder = Current % Divisor;
    }
    return WideOf(Limbs);
}

}

TExtended Sine(TExtended X) noexcept
{
    if (X.Significand == 0)
        return X;
    // |X| as fixed point: exact, since 2^-32 <= |X| < 7.5 puts its 64 bits inside the 128.
    const int Shift = X.Exponent + FractionBits;
    const TWide Angle = {X.Significand >> (64 - Shift), X.Significand << Shift};
    const TWide Square = MultiplyFixed(Angle, Angle);
    // The Taylor series, its positive and negative terms summed apart: both sums
    // stay below sinh |X|, and every term is formed from the last one divided
    // before it is multiplied, so nothing leaves the fixed-point range. Each
    // step cuts less than 2^-118; some thirty steps leave the sum within 2^-110
    // of the sine, far below the 2^-78 that a 64-bit significand of the
    // smallest sine reached here (about 3.5e-5) needs.
    TWide Term = Angle;
    TWide Positive = Angle;
    TWide Negative = {0, 0};
    for (std::uint32_t N = 1;; ++N) {
        Term = MultiplyFixed(DivideFixed(Term, 2 * N * (2 * N + 1)), Square);
        if (Term.High == 0 && Term.Low == 0)
            break;
        if (N % 2 == 1)
            Negative = Add(Negative, Term);
        else
            Positive = Add(Positive, Term);
    }
    const bool Below = Less(Positive, Negative);
    const TWide Magnitude = Below ? SubtractWide(Negative, Positive) : SubtractWide(Positive, Negative);
    return extended_detail::Round(X.Negative != Below, -FractionBits, Magnitude, true, ExtendedDigits);
}
