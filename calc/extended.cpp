// Arithmetic and the sine on 64-bit significands, in integers alone.

#include "extended.h"

namespace {

using extended_detail::TWide;

// Fixed point with 118 fraction bits in 128: magnitudes below 1024, steps of 2^-118.
constexpr int FractionBits = 118;

// Pi and pi / 2 in fixed point, to the nearest step.
constexpr TWide Pi = {0xC90FDAA22168C2, 0x34C4C6628B80DC1D};
constexpr TWide HalfPi = {Pi.High >> 1, (Pi.Low >> 1) | (Pi.High << 63)};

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
    using extended_detail::MultiplyWide;
    // The 256-bit product from four 128-bit ones; its bits 118 to 245 are the result.
    const TWide LowLow = MultiplyWide(A.Low, B.Low);
    const TWide LowHigh = MultiplyWide(A.Low, B.High);
    const TWide HighLow = MultiplyWide(A.High, B.Low);
    const TWide HighHigh = MultiplyWide(A.High, B.High);
    // Bits 64 to 191 and the carries into bits 192 and up.
    TWide Middle = Add({0, LowLow.High}, LowHigh);
    std::uint64_t Carry = 0;
    const TWide Sum = Add(Middle, HighLow);
    if (Less(Sum, Middle))
        ++Carry;
    Middle = Sum;
    const TWide Top = Add(HighHigh, {Carry, Middle.High});   // bits 128 to 255
    // Bits 118 to 127 are the top ten of Middle's low word, the rest comes from Top.
    return {(Top.High << 10) | (Top.Low >> 54), (Top.Low << 10) | (Middle.Low >> 54)};
}

}

TExtended Sine(TExtended X) noexcept
{
    if (X.Significand == 0)
        return X;
    // |X| as fixed point: exact, since 2^-32 <= |X| < 7.5 puts its 64 bits inside the 128.
    const int Shift = X.Exponent + FractionBits;
    TWide Angle = {X.Significand >> (64 - Shift), X.Significand << Shift};
    // Into [0, pi / 2]: sin(x) = -sin(x - pi) = sin(pi - x). Each step is off by
    // less than two steps of the fixed point.
    bool Negative = X.Negative;
    while (Less(Pi, Angle)) {
        Angle = SubtractWide(Angle, Pi);
        Negative = !Negative;
    }
    if (Less(HalfPi, Angle))
        Angle = SubtractWide(Pi, Angle);
    // The Taylor series, its positive and negative terms summed apart, each
    // term formed from the last one divided before it is multiplied. Each of
    // the seventeen or so steps cuts less than 2^-118, which leaves the sum within
    // 2^-110 of the sine, far below the 2^-79 that rounding a sine of 3.5e-5,
    // the smallest that the cycles reach, to a 64-bit significand needs.
    const TWide Square = MultiplyFixed(Angle, Angle);
    TWide Term = Angle;
    TWide Positive = Angle;
    TWide Subtracted = {0, 0};
    std::uint64_t Remainder = 0;   // what a division cuts: one of the steps above
    for (std::uint32_t N = 1;; ++N) {
        Term = MultiplyFixed(extended_detail::DivideWide(Term, 2 * N * (2 * N + 1), Remainder), Square);
        if (Term.High == 0 && Term.Low == 0)
            break;
        if (N % 2 == 1)
            Subtracted = Add(Subtracted, Term);
        else
            Positive = Add(Positive, Term);
    }
    return extended_detail::Round(Negative, -FractionBits, SubtractWide(Positive, Subtracted), true, ExtendedDigits);
}
