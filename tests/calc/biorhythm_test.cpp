#include "bars.h"
#include "biorhythm.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr TDateTime BirthAtStart = 29967.63975946759;    // 16 January 1982 15:21:15.218
constexpr TDateTime TargetAtStart = 39559.63984771991;   // 21 April 2008 15:21:22.843

static_assert(CycleInfo[cyPhysical].Period == 23 && CycleInfo[cyEmotional].Period == 28
              && CycleInfo[cyIntellectual].Period == 33);
// Three decimals, not 360 / Period.
static_assert(ExtendedToDouble(CycleInfo[cyPhysical].DegreesPerDay) == 15.652
              && ExtendedToDouble(CycleInfo[cyEmotional].DegreesPerDay) == 12.857
              && ExtendedToDouble(CycleInfo[cyIntellectual].DegreesPerDay) == 10.909);
static_assert(CycleInfo[cyPhysical].TextLabel == "Label4" && CycleInfo[cyEmotional].TextLabel == "Label3"
              && CycleInfo[cyIntellectual].TextLabel == "Label5");
static_assert(CycleInfo[cyPhysical].BarRow == 1 && CycleInfo[cyEmotional].BarRow == 2
              && CycleInfo[cyIntellectual].BarRow == 3);

// Gives the process its "." back after a test that sets another separator.
class Separator : public ::testing::Test {
protected:
    void TearDown() override { SetDecimalSeparator("."); }
};

// Sets "," for a test.
class CommaSeparator : public Separator {
protected:
    void SetUp() override { SetDecimalSeparator(","); }
};

std::string line(std::string_view Prefix, int Spaces, std::string_view Number)
{
    return std::string(Prefix) + std::string(static_cast<std::size_t>(Spaces), ' ') + std::string(Number) + " %";
}

TEST(CyclePhase, IsTheRemainderWithTheSignOfTheDayCount)
{
    struct Case {
        std::int64_t DayCount;
        std::int32_t Physical, Emotional, Intellectual;
    };
    const Case Cases[] = {
        {9592, 1, 16, 22},
        {-9592, -1, -16, -22},
        {-14, -14, -14, -14},   // not the positive remainder 14 of the 28-day cycle
        {-17, -17, -17, -17},
        {23, 0, 23, 23},
        {0, 0, 0, 0},
        {3652058, 3, 18, 14},   // the widest day count
        {-3652058, -3, -18, -14},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(CyclePhase(C.DayCount, cyPhysical), C.Physical) << C.DayCount;
        EXPECT_EQ(CyclePhase(C.DayCount, cyEmotional), C.Emotional) << C.DayCount;
        EXPECT_EQ(CyclePhase(C.DayCount, cyIntellectual), C.Intellectual) << C.DayCount;
    }
}

// One cycle's expected values for a day count.
struct CycleRow {
    TCycle Cycle;
    std::int64_t DayCount;
    TCycleValue Value;
};

// The pickers' initial values, DayCount 9592. Each step rounds to a 64-bit
// significand: in double arithmetic the first two would end in ...596 and ...901.
const CycleRow AtStart[] = {
    {cyPhysical, 9592, {1, 26.9793848359766, line("Физический биоритм", 6, "27,0"), 27}},
    {cyEmotional, 9592, {16, -43.384779620499025, line("Эмоциональный биоритм", 5, "-43,4"), -43}},
    {cyIntellectual, 9592, {22, -86.60079499643093, line("Интеллектуальный биоритм", 5, "-86,6"), -87}},
};

void ExpectValue(const TCycleValue& Value, const CycleRow& Row)
{
    SCOPED_TRACE(testing::Message() << Row.Cycle << ' ' << Row.DayCount);
    EXPECT_EQ(Value.Phase, Row.Value.Phase);
    EXPECT_EQ(Value.Percent, Row.Value.Percent);
    EXPECT_EQ(Value.PercentText, Row.Value.PercentText);
    EXPECT_EQ(Value.Level, Row.Value.Level);
}

TEST_F(CommaSeparator, EachStepGivesPhasePercentTextAndLevel)
{
    std::vector<CycleRow> Rows(std::begin(AtStart), std::end(AtStart));
    Rows.insert(Rows.end(), {
        {cyPhysical, -9592, {-1, -26.9793848359766, line("Физический биоритм", 5, "-27,0"), -27}},
        {cyEmotional, -9592, {-16, 43.384779620499025, line("Эмоциональный биоритм", 6, "43,4"), 43}},
        {cyPhysical, 23, {0, 0, line("Физический биоритм", 7, "0,0"), 0}},
        {cyEmotional, 14, {14, 0.0034906585032797857, line("Эмоциональный биоритм", 7, "0,0"), 0}},
        // Reduces to zero: no minus sign.
        {cyEmotional, -14, {-14, -0.0034906585032797857, line("Эмоциональный биоритм", 7, "0,0"), 0}},
        {cyEmotional, 7, {7, 99.99999998476913, line("Эмоциональный биоритм", 5, "100,0"), 100}},
        {cyEmotional, 21, {21, -99.99999986292217, line("Эмоциональный биоритм", 4, "-100,0"), -100}},
        // 62,4 and -22,2 show 12.857 degrees a day; 360 / 28 would give 62,3 and -22,3.
        {cyEmotional, 11, {11, 62.35112446055467, line("Эмоциональный биоритм", 6, "62,4"), 62}},
        // The truncated remainder: phase -17, not 11.
        {cyEmotional, -17, {-17, 62.34566621457129, line("Эмоциональный биоритм", 6, "62,3"), 62}},
        {cyEmotional, 15, {15, -22.248447158204588, line("Эмоциональный биоритм", 5, "-22,2"), -22}},
        // Text and level are rounded separately: the same text, different levels.
        {cyIntellectual, 23, {23, -94.49888823131184, line("Интеллектуальный биоритм", 5, "-94,5"), -94}},
        {cyIntellectual, -10, {-10, -94.50060080619323, line("Интеллектуальный биоритм", 5, "-94,5"), -95}},
    });
    for (const CycleRow& Row : Rows) {
        TCycleValue Value;
        Value.Phase = CyclePhase(Row.DayCount, Row.Cycle);
        Value.Percent = CyclePercent(Row.Cycle, Value.Phase);
        Value.PercentText = FormatPercent(Row.Cycle, Value.Percent);
        Value.Level = PercentToLevel(Value.Percent);
        ExpectValue(Value, Row);
    }
}

TEST(CyclePercent, IsOddInThePhaseAndZeroAtPhaseZero)
{
    for (const TCycle Cycle : {cyPhysical, cyEmotional, cyIntellectual}) {
        const double AtZero = CyclePercent(Cycle, 0);
        EXPECT_EQ(AtZero, 0.0);
        EXPECT_FALSE(std::signbit(AtZero));
        for (std::int32_t Phase = 1; Phase < CycleInfo[Cycle].Period; ++Phase)
            EXPECT_EQ(CyclePercent(Cycle, -Phase), -CyclePercent(Cycle, Phase)) << Cycle << ' ' << Phase;
    }
}

// Distance from Value to the nearest odd multiple of Half, in extended precision.
long double distanceToHalf(double Value, long double Half)
{
    const long double Units = Value / (2 * Half);
    return std::fabs(Units - std::floor(Units) - 0.5L) * 2 * Half;
}

// Every reachable Percent is far enough from a rounding boundary that plain
// double arithmetic, or any accurate sine, gives the same text and level.
TEST_F(CommaSeparator, EveryReachablePhaseIsSafeInDoublePrecision)
{
    int Pairs = 0;
    for (const TCycle Cycle : {cyPhysical, cyEmotional, cyIntellectual}) {
        const std::int32_t Period = CycleInfo[Cycle].Period;
        const double DegreesPerDay = ExtendedToDouble(CycleInfo[Cycle].DegreesPerDay);
        for (std::int32_t Phase = 1 - Period; Phase < Period; ++Phase) {
            ++Pairs;
            const double Percent = CyclePercent(Cycle, Phase);
            const double InDouble = std::sin(DegreesPerDay * Phase * std::numbers::pi / 180) * 100;
            EXPECT_EQ(FormatPercent(Cycle, InDouble), FormatPercent(Cycle, Percent)) << Cycle << ' ' << Phase;
            EXPECT_EQ(PercentToLevel(InDouble), PercentToLevel(Percent)) << Cycle << ' ' << Phase;
            EXPECT_GE(distanceToHalf(Percent, 0.05L), 0.0011L) << "text boundary: " << Cycle << ' ' << Phase;
            EXPECT_GE(distanceToHalf(Percent, 0.5L), 0.0006L) << "level boundary: " << Cycle << ' ' << Phase;
        }
    }
    EXPECT_EQ(Pairs, 165);
}

TEST_F(CommaSeparator, PercentTextRoundsItsDecimalDigitsHalfAwayFromZero)
{
    struct Case {
        double Percent;
        const char* Number;
    };
    const Case Cases[] = {
        {0.25, "0,3"},   // an exact half goes up in magnitude ("%.1f" would give 0.2)
        {-0.25, "-0,3"},
        {1.25, "1,3"},
        {0.35, "0,3"},   // the double lies below 0.35
        {0.05, "0,1"},
        {-0.05, "-0,1"},
        {9.95, "9,9"},
        {10.46, "10,5"},
        {10.54, "10,5"},
        {99.94, "99,9"},
        {99.96, "100,0"},   // the carry runs through every digit
        {-99.95, "-100,0"},
        {100, "100,0"},
        {-100, "-100,0"},
        {0, "0,0"},
        {-0.0, "0,0"},   // no sign on zero
        {-0.04, "0,0"},
        {-0.0035, "0,0"},
        {-1e-300, "0,0"},
        {123456789.95, "123456790,0"},   // wider than the field: not cut
    };
    for (const Case& C : Cases) {
        const std::string_view Number = C.Number;
        const int Spaces = Number.size() < 10 ? 10 - static_cast<int>(Number.size()) : 0;
        EXPECT_EQ(FormatPercent(cyPhysical, C.Percent), line("Физический биоритм", Spaces, Number)) << C.Percent;
    }
}

// The field is ten characters whatever the separator's length in bytes.
TEST_F(Separator, IsTheUsersCharacterInUtf8)
{
    struct Case {
        const char* Separator;
        const char* Physical;   // 26.979...
        const char* Emotional;  // -100.0
    };
    const Case Cases[] = {
        {",", "Физический биоритм      27,0 %", "Эмоциональный биоритм    -100,0 %"},
        {".", "Физический биоритм      27.0 %", "Эмоциональный биоритм    -100.0 %"},
        {"\u066B", "Физический биоритм      27\u066B0 %", "Эмоциональный биоритм    -100\u066B0 %"},
        {"\u2396", "Физический биоритм      27\u23960 %", "Эмоциональный биоритм    -100\u23960 %"},
        {"\U0001D7CE", "Физический биоритм      27\U0001D7CE0 %", "Эмоциональный биоритм    -100\U0001D7CE0 %"},
    };
    for (const Case& C : Cases) {
        SetDecimalSeparator(C.Separator);
        EXPECT_EQ(FormatPercent(cyPhysical, 26.9793848359766), C.Physical);
        EXPECT_EQ(FormatPercent(cyEmotional, -99.99999986292217), C.Emotional);
    }
}

TEST_F(Separator, FallsBackToAFullStopForAnythingButOneCharacter)
{
    // None, two, a lead byte cut short or followed by a character, a lone
    // continuation byte, a byte that begins no sequence; a "," written with
    // two bytes, an encoded surrogate, a value above U+10FFFF: each a lead
    // byte and its continuation bytes, yet no character.
    const std::string_view NotOneCharacter[] = {"",         ",,",           "\xD9",           "\xD9,",
                                                "\xE2\x8E", "\x80",         "\xF8\x80\x80\x80", "\xC0\xAC",
                                                "\xED\xA0\x80", "\xF4\x90\x80\x80"};
    for (const std::string_view Text : NotOneCharacter) {
        SetDecimalSeparator(",");
        SetDecimalSeparator(Text);
        EXPECT_EQ(FormatPercent(cyPhysical, 0), "Физический биоритм       0.0 %") << testing::PrintToString(std::string(Text));
    }
}

TEST_F(CommaSeparator, CalculationOfThePickersInitialValuesFillsEveryField)
{
    const TBiorhythmResult Result = CalculateBiorhythms(BirthAtStart, TargetAtStart);
    EXPECT_EQ(Result.DayCount, 9592);
    EXPECT_EQ(Result.DayCountText, "Количество дней между датами 9592");
    for (const CycleRow& Row : AtStart)
        ExpectValue(Result.Cycles[Row.Cycle], Row);
}

TEST_F(CommaSeparator, EqualDatesGiveZeroEverywhere)
{
    const TBiorhythmResult Result = CalculateBiorhythms(TargetAtStart, TargetAtStart);
    EXPECT_EQ(Result.DayCountText, "Количество дней между датами 0");
    for (const TCycle Cycle : {cyPhysical, cyEmotional, cyIntellectual}) {
        EXPECT_EQ(Result.Cycles[Cycle].Phase, 0);
        EXPECT_EQ(Result.Cycles[Cycle].PercentText, line(CycleInfo[Cycle].TextPrefix, 7, "0,0"));
        EXPECT_EQ(Result.Cycles[Cycle].Level, 0);
    }
}

// Whatever mode a caller leaves behind, the result is that of round-to-nearest
// and the caller's mode is back afterwards.
TEST_F(CommaSeparator, CalculationIgnoresTheCallersRoundingMode)
{
    const std::pair<TDateTime, TDateTime> Pairs[] = {
        {BirthAtStart, TargetAtStart}, {TargetAtStart, BirthAtStart}, {45000.25, 45002.75},
        {-1.6397594675925926, TargetAtStart}, {EarliestDateTime, LatestDateTime},
    };
    for (const auto& [Birth, Target] : Pairs) {
        std::vector<TBiorhythmResult> Results;
        for (const int Mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
            std::fesetround(Mode);
            Results.push_back(CalculateBiorhythms(Birth, Target));
            const int After = std::fegetround();
            std::fesetround(FE_TONEAREST);
            EXPECT_EQ(After, Mode);
        }
        for (const TBiorhythmResult& Result : Results) {
            EXPECT_EQ(Result.DayCount, Results[0].DayCount);
            for (const TCycle Cycle : {cyPhysical, cyEmotional, cyIntellectual}) {
                EXPECT_EQ(Result.Cycles[Cycle].Percent, Results[0].Cycles[Cycle].Percent) << Birth << ' ' << Cycle;
                EXPECT_EQ(Result.Cycles[Cycle].PercentText, Results[0].Cycles[Cycle].PercentText);
                EXPECT_EQ(Result.Cycles[Cycle].Level, Results[0].Cycles[Cycle].Level);
            }
        }
    }
}

}
