#include "biorhythm.h"

#include "bars.h"
#include "daycount.h"
#include "rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {

struct Utf8Character {
    char32_t CodePoint;
    std::array<char, 4> Bytes;
    std::size_t Size;
};

constexpr Utf8Character toUtf8(char32_t C) noexcept
{
    if (C < 0x80)
        return {C, {static_cast<char>(C)}, 1};
    if (C < 0x800)
        return {C, {static_cast<char>(0xC0 | (C >> 6)), static_cast<char>(0x80 | (C & 0x3F))}, 2};
    if (C < 0x10000)
        return {C,
                {static_cast<char>(0xE0 | (C >> 12)), static_cast<char>(0x80 | ((C >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (C & 0x3F))},
                3};
    return {C,
            {static_cast<char>(0xF0 | (C >> 18)), static_cast<char>(0x80 | ((C >> 12) & 0x3F)),
             static_cast<char>(0x80 | ((C >> 6) & 0x3F)), static_cast<char>(0x80 | (C & 0x3F))},
            4};
}

Utf8Character CurrentSeparator = toUtf8(U'.');

constexpr std::size_t FieldWidth = 10;   // characters, not bytes
constexpr int SignificantDigits = 18;
constexpr int MaxExponent = 308;          // of a finite double

struct NumberText {
    std::array<char, MaxExponent + 8> Bytes;   // sign, whole digits, separator, tenth
    std::size_t Size;
    std::size_t Characters;
};

// Percent with one decimal: its 18 significant digits reduced to tenths, a
// half going away from zero; a sign only when the result is not zero.
NumberText writeNumber(double Percent) noexcept
{
    // d.ddddddddddddddddde±dd: the exact binary value rounded to 18 digits.
    char Scientific[32];
    const char* const End = std::to_chars(Scientific, Scientific + sizeof Scientific, Percent,
                                          std::chars_format::scientific, SignificantDigits - 1)
                                .ptr;
    const bool Negative = Scientific[0] == '-';
    const char* const Mantissa = Scientific + (Negative ? 1 : 0);
    const char* const ExponentMark = Mantissa + SignificantDigits + 1;
    int Exponent = 0;
    std::from_chars(ExponentMark + 2, End, Exponent);
    if (ExponentMark[1] == '-')
        Exponent = -Exponent;
    const auto DigitAt = [Mantissa](int I) { return I == 0 ? Mantissa[0] : Mantissa[I + 1]; };

    // Digit I weighs 10^(Exponent - I). Tenths[1 + I] holds it down to the
    // tenths, Tenths[0] is room for a carry; together they count tenths.
    std::array<char, MaxExponent + 3> Tenths;
    const int Hundredths = Exponent + 2;
    const int Last = std::max(Hundredths, 0);
    Tenths[0] = '0';
    for (int I = 0; I < Last; ++I)
        Tenths[1 + I] = I < SignificantDigits ? DigitAt(I) : '0';
    if (Hundredths >= 0 && Hundredths < SignificantDigits && DigitAt(Hundredths) >= '5') {
        int I = Last;
        while (Tenths[I] == '9')
            Tenths[I--] = '0';
        ++Tenths[I];
    }
    const char* const Counted = Tenths.data();
    const char* const TenthDigit = Counted + Last;
    const char* const FirstDigit = std::find_if(Counted, TenthDigit, [](char C) { return C != '0'; });
    const bool Zero = FirstDigit == TenthDigit && *TenthDigit == '0';

    NumberText Text;
    char* Out = Text.Bytes.data();
    if (Negative && !Zero)
        *Out++ = '-';
    if (FirstDigit == TenthDigit)
        *Out++ = '0';
    else
        Out = std::copy(FirstDigit, TenthDigit, Out);
    Text.Characters = static_cast<std::size_t>(Out - Text.Bytes.data()) + 2;
    Out = std::copy_n(CurrentSeparator.Bytes.data(), CurrentSeparator.Size, Out);
    *Out++ = *TenthDigit;
    Text.Size = static_cast<std::size_t>(Out - Text.Bytes.data());
    return Text;
}

}

std::int32_t CyclePhase(std::int64_t DayCount, TCycle Cycle) noexcept
{
    return static_cast<std::int32_t>(DayCount % CycleInfo[Cycle].Period);
}

double CyclePercent(TCycle Cycle, std::int32_t Phase) noexcept
{
    const NearestRoundingScope Rounding;
    // ((degrees per day * phase) * pi) / 180 in this order, each step rounded.
    const long double Degrees = CycleInfo[Cycle].DegreesPerDay * Phase;
    const long double Radians = Degrees * std::numbers::pi_v<long double> / 180;
    return static_cast<double>(std::sin(Radians) * 100);
}

std::string FormatPercent(TCycle Cycle, double Percent)
{
    const NumberText Number = writeNumber(Percent);
    const std::size_t Padding = Number.Characters < FieldWidth ? FieldWidth - Number.Characters : 0;
    const std::string_view Prefix = CycleInfo[Cycle].TextPrefix;

    std::string Text;
    Text.reserve(Prefix.size() + Padding + Number.Size + 2);
    Text.append(Prefix).append(Padding, ' ').append(Number.Bytes.data(), Number.Size).append(" %");
    return Text;
}

TBiorhythmResult CalculateBiorhythms(TDateTime Birth, TDateTime Target)
{
    TBiorhythmResult Result;
    Result.DayCount = CountDays(Birth, Target);
    Result.DayCountText = FormatDayCount(Result.DayCount);
    for (const TCycle Cycle : {cyPhysical, cyEmotional, cyIntellectual}) {
        TCycleValue& Value = Result.Cycles[Cycle];
        Value.Phase = CyclePhase(Result.DayCount, Cycle);
        Value.Percent = CyclePercent(Cycle, Value.Phase);
        Value.PercentText = FormatPercent(Cycle, Value.Percent);
        Value.Level = PercentToLevel(Value.Percent);
    }
    return Result;
}

void SetDecimalSeparator(char32_t Separator) noexcept
{
    const bool Scalar = Separator <= 0x10FFFF && (Separator < 0xD800 || Separator > 0xDFFF);
    CurrentSeparator = toUtf8(Scalar ? Separator : U'.');
}

char32_t DecimalSeparator() noexcept
{
    return CurrentSeparator.CodePoint;
}
