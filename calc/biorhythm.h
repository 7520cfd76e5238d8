#pragma once
// The three cycles and the whole calculation of a press: day count, each
// cycle's phase, percentage, text and bar level.

#include "datetime.h"
#include "extended.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum TCycle { cyPhysical, cyEmotional, cyIntellectual };

struct TCycleInfo {
    int Period;                    // days
    TExtended DegreesPerDay;       // the three-decimal value in extended precision, not 360 / Period
    std::string_view TextPrefix;
    std::string_view TextLabel;    // label that shows the cycle's text
    int BarRow;                    // bar row, counted from the top
};

inline constexpr std::array<TCycleInfo, 3> CycleInfo = {{
    {23, Divide(ExtendedFromInteger(15652), 1000), "Физический биоритм", "Label4", 1},
    {28, Divide(ExtendedFromInteger(12857), 1000), "Эмоциональный биоритм", "Label3", 2},
    {33, Divide(ExtendedFromInteger(10909), 1000), "Интеллектуальный биоритм", "Label5", 3},
}};

struct TCycleValue {
    std::int32_t Phase;
    double Percent;
    std::string PercentText;
    std::int32_t Level;
};

struct TBiorhythmResult {
    std::int64_t DayCount;
    std::string DayCountText;
    std::array<TCycleValue, 3> Cycles;   // indexed by TCycle
};

// DayCount rem Period: the quotient cut toward zero, so the phase has the sign of DayCount.
std::int32_t CyclePhase(std::int64_t DayCount, TCycle Cycle) noexcept;

// 100 * sin(DegreesPerDay * Phase * pi / 180), each step rounded to a 64-bit
// significand, the result to double. Odd in Phase; 0 at phase 0.
double CyclePercent(TCycle Cycle, std::int32_t Phase) noexcept;

// TextPrefix, then the finite Percent with one decimal (from its 18 significant
// digits, halves away from zero, no sign on zero) and the current decimal
// separator, right-aligned in 10 characters, then " %". UTF-8.
std::string FormatPercent(TCycle Cycle, double Percent);

// The whole calculation for two valid values: day count and its text, then
// each cycle's phase, percentage, text and bar level.
TBiorhythmResult CalculateBiorhythms(TDateTime Birth, TDateTime Target);

// The separator FormatPercent writes: one character in UTF-8; any other text
// gives ".". "." until set.
void SetDecimalSeparator(std::string_view Separator) noexcept;
