#pragma once
// Extended precision in integers alone: the number, its arithmetic and its sine.

#include <bit>
#include <cstdint>

// A binary floating-point number with a 64-bit significand, the precision in
// which the calculation carries its intermediates. Every operation works on
// integers alone and rounds its exact result to nearest, an exact half going
// to the even neighbour, so each processor gives the same bits whatever its
// own floating-point unit offers and whatever rounding mode is set.
// Values stay far inside the exponent range; there are no infinities or NaNs.
struct TExtended {
    bool Negative;
    std::int32_t Exponent;       // the value is Significand * 2^Exponent
    std::uint64_t Significand;   // top bit set, or 0 for zero

    friend constexpr bool operator==(const TExtended&, const TExtended&) = default;
};

constexpr int ExtendedDigits = 64;   // bits of the significand
constexpr int DoubleDigits = 53;

namespace extended_detail {

// An unsigned 128-bit integer: High * 2^64 + Low.
struct TWide {
    std::uint64_t High;
    std::uint64_t Low;
};

constexpr TWide MultiplyWide(std::uint64_t A, std::uint64_t B) noexcept
{
#ifdef __SIZEOF_INT128__
    // The processor's own 128-bit product where the compiler offers one: the same integer, faster.
    __extension__ using TUint128 = unsigned __int128;
    const TUint128 Product = static_cast<TUint128>(A) * B;
    return {static_cast<std::uint64_t>(Product >> 64), static_cast<std::uint64_t>(Product)};
#else
    const std::uint64_t ALow = A & 0xFFFFFFFFu, AHigh = A >> 32;
    const std::uint64_t BLow = B & 0xFFFFFFFFu, BHigh = B >> 32;
    const std::uint64_t LowLow = ALow * BLow;
    const std::uint64_t HighLow = AHigh * BLow;
    const std::uint64_t LowHigh = ALow * BHigh;
    const std::uint64_t Middle = (LowLow >> 32) + (HighLow & 0xFFFFFFFFu) + (LowHigh & 0xFFFFFFFFu);
    return {AHigh * BHigh + (HighLow >> 32) + (LowHigh >> 32) + (Middle >> 32), (Middle << 32) | (LowLow & 0xFFFFFFFFu)};
#endif
}

// Value * 2^Exponent, plus less than one unit of Low when Inexact, rounded to
// Digits bits (at most 64).
constexpr TExtended Round(bool Negative, std::int32_t Exponent, TWide Value, bool Inexact, int Digits) noexcept
{
    if (Value.High == 0 && Value.Low == 0)
        return {Negative, 0, 0};
    if (Value.High == 0) {
        Value = {Value.Low, 0};
        Exponent -= 64;
    }
    const int Shift = std::countl_zero(Value.High);
    if (Shift > 0) {
        Value = {(Value.High << Shift) | (Value.Low >> (64 - Shift)), Value.Low << Shift};
        Exponent -= Shift;
    }
    // Keep the top Digits bits of High; the bits below them, Low and Inexact decide.
    const int Dropped = 64 - Digits;
    const std::uint64_t Unit = std::uint64_t{1} << Dropped;
    const std::uint64_t Rest = Dropped == 0 ? Value.Low : Value.High & (Unit - 1);
    const std::uint64_t Half = Dropped == 0 ? std::uint64_t{1} << 63 : Unit >> 1;
    const bool BeyondRest = Inexact || (Dropped != 0 && Value.Low != 0);
    std::uint64_t Kept = Dropped == 0 ? Value.High : Value.High - Rest;
    Exponent += 64;
    if (Rest > Half || (Rest == Half && (BeyondRest || (Kept & Unit) != 0))) {
        Kept += Unit;
        if (Kept == 0) {   // carried out of the top bit
            Kept = std::uint64_t{1} << 63;
            ++Exponent;
        }
    }
    return {Negative, Exponent, Kept};
}

// Value / Divisor cut toward zero, 32 bits at a time; Remainder is what is left.
constexpr TWide DivideWide(TWide Value, std::uint32_t Divisor, std::uint64_t& Remainder) noexcept
{
    const std::uint64_t Parts[4] = {Value.High >> 32, Value.High & 0xFFFFFFFFu, Value.Low >> 32, Value.Low & 0xFFFFFFFFu};
    std::uint64_t Quotient[4] = {};
    Remainder = 0;
    for (int I = 0; I < 4; ++I) {
        const std::uint64_t Current = (Remainder << 32) | Parts[I];
        Quotient[I] = Current / Divisor;
        Remainder = Current % Divisor;
    }
    return {(Quotient[0] << 32) | Quotient[1], (Quotient[2] << 32) | Quotient[3]};
}

// Value shifted right by Count bits; Inexact gains what falls off.
constexpr TWide ShiftRight(TWide Value, int Count, bool& Inexact) noexcept
{
    if (Count == 0)
        return Value;
    if (Count >= 128) {
        Inexact = Inexact || Value.High != 0 || Value.Low != 0;
        return {0, 0};
    }
    if (Count >= 64) {
        Inexact = Inexact || Value.Low != 0 || (Count > 64 && (Value.High << (128 - Count)) != 0);
        return {0, Count == 64 ? Value.High : Value.High >> (Count - 64)};
    }
    Inexact = Inexact || (Value.Low << (64 - Count)) != 0;
    return {Value.High >> Count, (Value.Low >> Count) | (Value.High << (64 - Count))};
}

}

// Integer exactly.
constexpr TExtended ExtendedFromInteger(std::int64_t Value) noexcept
{
    const bool Negative = Value < 0;
    const std::uint64_t Magnitude = Negative ? std::uint64_t{0} - static_cast<std::uint64_t>(Value)
                                             : static_cast<std::uint64_t>(Value);
    return extended_detail::Round(Negative, 0, {0, Magnitude}, false, ExtendedDigits);
}

// A finite double exactly.
constexpr TExtended ExtendedFromDouble(double Value) noexcept
{
    const auto Bits = std::bit_cast<std::uint64_t>(Value);
    const bool Negative = (Bits >> 63) != 0;
    const auto Biased = static_cast<std::int32_t>((Bits >> 52) & 0x7FF);
    const std::uint64_t Fraction = Bits & ((std::uint64_t{1} << 52) - 1);
    // Normal numbers carry a hidden leading 1; subnormal ones have the smallest exponent.
    const std::uint64_t Whole = Biased == 0 ? Fraction : Fraction | (std::uint64_t{1} << 52);
    const std::int32_t Exponent = (Biased == 0 ? 1 : Biased) - 1075;
    return extended_detail::Round(Negative, Exponent, {0, Whole}, false, ExtendedDigits);
}

// Value rounded to the nearest double, halves to even (subnormal results included).
constexpr double ExtendedToDouble(TExtended Value) noexcept
{
    const std::uint64_t Sign = Value.Negative ? std::uint64_t{1} << 63 : 0;
    if (Value.Significand == 0)
        return std::bit_cast<double>(Sign);
    // The value lies in [2^Top, 2^(Top + 1)); below 2^-1022 fewer bits are kept,
    // down to the last one of weight 2^-1074.
    const std::int32_t Top = Value.Exponent + 63;
    std::uint64_t Bits;
    if (Top >= -1022) {
        const TExtended Rounded =
            extended_detail::Round(false, Value.Exponent, {0, Value.Significand}, false, DoubleDigits);
        // The hidden bit carries into the exponent field, so a carry to the
        // next power of two comes out right by itself.
        Bits = (static_cast<std::uint64_t>(Rounded.Exponent + 1085) << 52) + (Rounded.Significand >> 11);
    } else if (const int Digits = Top + 1075; Digits >= 1) {
        const TExtended Rounded = extended_detail::Round(false, Value.Exponent, {0, Value.Significand}, false, Digits);
        Bits = Rounded.Significand >> (-1074 - Rounded.Exponent);
    } else {
        // Below half the smallest subnormal: zero; from there to the smallest
        // subnormal (an exact half goes to the even zero): that subnormal.
        Bits = Digits == 0 && Value.Significand != std::uint64_t{1} << 63 ? 1 : 0;
    }
    return std::bit_cast<double>(Sign | Bits);
}

// A * B rounded to Digits bits.
constexpr TExtended Multiply(TExtended A, TExtended B, int Digits = ExtendedDigits) noexcept
{
    return extended_detail::Round(A.Negative != B.Negative, A.Exponent + B.Exponent,
                                  extended_detail::MultiplyWide(A.Significand, B.Significand), false, Digits);
}

// A / Divisor rounded to Digits bits; Divisor from 1 to 2^32 - 1.
constexpr TExtended Divide(TExtended A, std::uint32_t Divisor, int Digits = ExtendedDigits) noexcept
{
    // A's significand times 2^64.
    std::uint64_t Remainder = 0;
    const extended_detail::TWide Quotient = extended_detail::DivideWide({A.Significand, 0}, Divisor, Remainder);
    return extended_detail::Round(A.Negative, A.Exponent - 64, Quotient, Remainder != 0, Digits);
}

// A - B rounded to a 64-bit significand; an exact zero is +0.
constexpr TExtended Subtract(TExtended A, TExtended B) noexcept
{
    using extended_detail::TWide;
    B.Negative = !B.Negative;
    if (B.Significand == 0)
        return A.Significand == 0 ? TExtended{false, 0, 0} : A;
    if (A.Significand == 0)
        return B;
    if (A.Exponent < B.Exponent || (A.Exponent == B.Exponent && A.Significand < B.Significand)) {
        const TExtended Larger = B;
        B = A;
        A = Larger;
    }
    // A, the larger in magnitude, fills the upper half; B is aligned below it
    // with 64 bits to spare, so at most one bit of cancellation reaches the sticky part.
    bool Inexact = false;
    const TWide Aligned = extended_detail::ShiftRight({B.Significand, 0}, A.Exponent - B.Exponent, Inexact);
    TWide Sum;
    if (A.Negative == B.Negative) {
        Sum.Low = Aligned.Low;
        Sum.High = A.Significand + Aligned.High;
        if (Sum.High < A.Significand) {   // the carry moves everything down one bit
            Inexact = Inexact || (Sum.Low & 1) != 0;
            Sum = {(Sum.High >> 1) | (std::uint64_t{1} << 63), (Sum.Low >> 1) | (Sum.High << 63)};
            return extended_detail::Round(A.Negative, A.Exponent - 63, Sum, Inexact, ExtendedDigits);
        }
    } else {
        // What fell off B makes the exact difference a little smaller than the
        // kept bits say: take one unit more and count the rest as inexact.
        const std::uint64_t Borrow = Inexact ? 1 : 0;
        Sum.Low = 0 - Aligned.Low - Borrow;
        const bool Borrowed = Aligned.Low != 0 || Borrow != 0;
        Sum.High = A.Significand - Aligned.High - (Borrowed ? 1 : 0);
        if (Sum.High == 0 && Sum.Low == 0 && !Inexact)
            return {false, 0, 0};
    }
    return extended_detail::Round(A.Negative, A.Exponent - 64, Sum, Inexact, ExtendedDigits);
}

// Pi rounded to a 64-bit significand: 3.14159265358979323851...
inline constexpr TExtended ExtendedPi = {false, -62, 0xC90FDAA22168C235};

// The sine of X rounded to a 64-bit significand; X is 0 or 2^-32 <= |X| < 7.5.
// Exact to about 2^-110 before the rounding, so rounded correctly wherever
// |sin X| is 2^-30 or more.
TExtended Sine(TExtended X) noexcept;
