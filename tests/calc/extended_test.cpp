#include "biorhythm.h"
#include "extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>

namespace {

constexpr std::uint64_t TopBit = std::uint64_t{1} << 63;

// Exact halves go to the even neighbour in every operation, on any processor.
TEST(Extended, RoundsExactHalvesToEven)
{
    const TExtended One = ExtendedFromInteger(1);
    const TExtended Two64 = {false, 1, TopBit};   // 2^64
    // (2^63 + 1) * 3 halfway between two significands; 2^64 + 1, 2^64 + 3 and
    // 2^64 - 1/2 likewise.
    EXPECT_EQ(Multiply({false, 0, TopBit + 1}, ExtendedFromInteger(3)), (TExtended{false, 1, 0xC000000000000002}));
    EXPECT_EQ(Subtract(Two64, ExtendedFromInteger(-1)), Two64);
    EXPECT_EQ(Subtract({false, 1, TopBit + 1}, ExtendedFromInteger(-1)), (TExtended{false, 1, TopBit + 2}));
    EXPECT_EQ(Subtract({false, 1, TopBit + 1}, One), Two64);
    EXPECT_EQ(Subtract(Two64, {false, -64, TopBit}), Two64);
    EXPECT_EQ(Subtract(Two64, One), (TExtended{false, 0, ~std::uint64_t{0}}));
    // Just past a half goes up, just short of one down, also where the bit
    // that decides lies beyond the 128 kept.
    EXPECT_EQ(Subtract(Two64, {true, -63, TopBit + 1}), (TExtended{false, 1, TopBit + 1}));
    EXPECT_EQ(Subtract({false, 1, TopBit + 2}, {false, -63, TopBit + 1}), (TExtended{false, 1, TopBit + 1}));
    EXPECT_EQ(Subtract(Two64, {false, -64, TopBit + 1}), (TExtended{false, 0, ~std::uint64_t{0}}));
    EXPECT_EQ(Divide(ExtendedFromInteger(1), 3), (TExtended{false, -65, 0xAAAAAAAAAAAAAAAB}));
    EXPECT_EQ(Divide(ExtendedFromInteger(2), 3), (TExtended{false, -64, 0xAAAAAAAAAAAAAAAB}));
    // 2^53 + 1 and 2^53 + 3 as doubles.
    EXPECT_EQ(ExtendedToDouble({false, -10, (TopBit >> 10 | 1) << 10}), 0x1p53);
    EXPECT_EQ(ExtendedToDouble({false, -10, (TopBit >> 10 | 3) << 10}), 0x1p53 + 4);
    EXPECT_EQ(ExtendedToDouble(Divide(One, 3, DoubleDigits)), 1.0 / 3);
    // Subnormal results: a half of the smallest goes to zero, more than half to it.
    EXPECT_EQ(ExtendedToDouble({false, -1138, TopBit}), 0.0);
    EXPECT_EQ(ExtendedToDouble({false, -1138, TopBit + 1}), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(ExtendedToDouble({true, -1137, TopBit + TopBit / 2}), -2 * std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(ExtendedToDouble(ExtendedFromDouble(std::numeric_limits<double>::denorm_min())),
              std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(ExtendedToDouble({false, -1086, ~std::uint64_t{0}}), std::numeric_limits<double>::min());
    // An exact zero difference has no sign; the sine is odd.
    EXPECT_FALSE(Subtract(One, One).Negative);
    const TExtended Angle = Divide(ExtendedFromInteger(3), 2);
    TExtended Opposite = Sine({true, Angle.Exponent, Angle.Significand});
    Opposite.Negative = !Opposite.Negative;
    EXPECT_EQ(Opposite, Sine(Angle));
}

// Where long double is the 80-bit extended format, the processor's own arithmetic
// is the reference: the same bits for every operation and every reachable percentage.
class ProcessorExtended : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::numeric_limits<long double>::digits != ExtendedDigits)
            GTEST_SKIP() << "long double has no 64-bit significand here";
    }

    static TExtended Of(long double Value)
    {
        int Exponent = 0;
        const long double Fraction = std::frexp(std::fabs(Value), &Exponent);
        if (Value == 0)
            return {std::signbit(Value), 0, 0};
        return {Value < 0, Exponent - 64, static_cast<std::uint64_t>(std::ldexp(Fraction, 64))};
    }
};

TEST_F(ProcessorExtended, GivesTheSameBitsForEveryOperation)
{
    std::mt19937_64 Random(19);
    const auto Operand = [&Random] {
        const double Value = std::ldexp(static_cast<double>(Random() >> 11), static_cast<int>(Random() % 80) - 70);
        return Random() % 2 == 0 ? Value : -Value;
    };
    for (int I = 0; I < 100000; ++I) {
        const double A = Operand();
        // Every third pair close together, where a difference cancels.
        const double B = I % 3 == 0 ? A + std::ldexp(static_cast<double>(Random() % 1000), -static_cast<int>(Random() % 60))
                                    : Operand();
        const auto Divisor = static_cast<std::uint32_t>(Random() >> 33) | 1;
        const TExtended X = ExtendedFromDouble(A), Y = ExtendedFromDouble(B);
        const long double Difference = static_cast<long double>(A) - B;
        if (Difference != 0) {   // the processor's zero takes the rounding mode's sign
            ASSERT_EQ(Subtract(X, Y), Of(Difference)) << A << ' ' << B;
        }
        ASSERT_EQ(ExtendedToDouble(Subtract(X, Y)), static_cast<double>(Difference)) << A << ' ' << B;
        ASSERT_EQ(Multiply(X, Y), Of(static_cast<long double>(A) * B)) << A << ' ' << B;
        ASSERT_EQ(Divide(X, Divisor), Of(A / static_cast<long double>(Divisor))) << A << ' ' << Divisor;
        // Where double arithmetic runs in the wider format (FLT_EVAL_METHOD 2),
        // its results are rounded twice and no reference.
        if (FLT_EVAL_METHOD == 0) {
            ASSERT_EQ(ExtendedToDouble(Multiply(X, Y, DoubleDigits)), A * B) << A << ' ' << B;
            ASSERT_EQ(ExtendedToDouble(Divide(X, Divisor, DoubleDigits)), A / Divisor) << A << ' ' << Divisor;
        }
        const long double Tiny = std::ldexp(static_cast<long double>(Random() | 1), -1130 + static_cast<int>(Random() % 100));
        ASSERT_EQ(ExtendedToDouble(Of(Tiny)), static_cast<double>(Tiny)) << Tiny;
    }
}

TEST_F(ProcessorExtended, GivesTheSamePercentForEveryReachablePhase)
{
    const long double DegreesPerDay[] = {15.652L, 12.857L, 10.909L};
    EXPECT_EQ(ExtendedPi, Of(std::numbers::pi_v<long double>));
    for (const TCycle Cycle : {cyPhysical, cyEmotional, cyIntellectual}) {
        EXPECT_EQ(CycleInfo[Cycle].DegreesPerDay, Of(DegreesPerDay[Cycle]));
        const std::int32_t Period = CycleInfo[Cycle].Period;
        for (std::int32_t Phase = 1 - Period; Phase < Period; ++Phase) {
            const long double Radians = DegreesPerDay[Cycle] * Phase * std::numbers::pi_v<long double> / 180;
            EXPECT_EQ(CyclePercent(Cycle, Phase), static_cast<double>(std::sin(Radians) * 100)) << Cycle << ' ' << Phase;
        }
    }
}

}
