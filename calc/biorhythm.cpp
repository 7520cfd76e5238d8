// The cycle values: phase, percentage in extended precision, and its text with one
// decimal, written from the value's own significant digits.

#include "biorhythm.h"

#include "bars.h"
#include "daycount.h"
#include "extended.h"
#include "rounding.h"
#include "utf8.h"

#include <algorithm>
#include <charconv>

namespace {

// One character in UTF-8.
std::string CurrentSeparator = ".";

constexpr std::size_t FieldWidth = 10;   // characters, not bytes
constexpr int SignificantDigits = 18;
constexpr int MaxExponent = 308;          // of a finite double

// A finite double rounded to nearest at 18 significant decimal digits:
// Digits[0].Digits[1]...Digits[17] times 10^Exponent.
struct TSignificantDigits {
    bool Negative;
    std::array<char, SignificantDigits> Digits;   // '0' to '9'
    int Exponent;                                  // [-324, 308]
};

TSignificantDigits SignificantDigitsOf(double Value) noexcept
{
    // -d.ddddddddddddddddde-dd: the exact binary value rounded to 18 digits.
    char Scientific[32];
    const char* const End = std::to_chars(Scientific, Scientific + sizeof Scientific, Value,
                                          std::chars_format::scientific, SignificantDigits - 1)
                                .ptr;
    TSignificantDigits Number;
    const char* Pos = Scientific;
    Number.Negative = *Pos == '-';
    if (Number.Negative)
        ++Pos;
    Number.Digits[0] = *Pos;
    Pos += 2;   // past the first digit and the point
    std::copy_n(Pos, SignificantDigits - 1, Number.Digits.begin() + 1);
    Pos += SignificantDigits;   // past the digits and the "e"
    std::from_chars(*Pos == '+' ? Pos + 1 : Pos, End, Number.Exponent);
    return Number;
}

// The magnitude of a number counted in tenths, in decimal digits: the whole
// part (at least one digit, no leading zeros) and then the tenths digit.
struct TTenths {
    std::array<char, MaxExponent + 3> Digits;
    std::size_t First;   // the first whole digit
    std::size_t Size;    // Digits[Size - 1] is the tenths digit

    bool IsZero() const noexcept { return Size - First == 2 && Digits[First] == '0' && Digits[First + 1] == '0'; }
};

// Number reduced to tenths: a hundredths digit of 5 or more adds a tenth, so
// halves go away from zero; the carry runs as far as it needs (99.96 -> 100.0).
TTenths RoundToTenths(const TSignificantDigits& Number) noexcept
{
    // Digit I weighs 10^(Exponent - I); any other weight holds a 0.
    const auto DigitOfWeight = [&Number](int Weight) {
        const int I = Number.Exponent - Weight;
        return I >= 0 && I < SignificantDigits ? Number.Digits[static_cast<std::size_t>(I)] : '0';
    };
    // From the weight above the highest whole digit, room for a carry, down to the tenths.
    const int Top = std::max(Number.Exponent, 0) + 1;
    TTenths Tenths;
    Tenths.Size = 0;
    for (int Weight = Top; Weight >= -1; --Weight)
        Tenths.Digits[Tenths.Size++] = DigitOfWeight(Weight);
    if (DigitOfWeight(-2) >= '5') {
        std::size_t I = Tenths.Size - 1;
        while (Tenths.Digits[I] == '9')
            Tenths.Digits[I--] = '0';
        ++Tenths.Digits[I];
    }
    Tenths.First = 0;
    while (Tenths.First < Tenths.Size - 2 && Tenths.Digits[Tenths.First] == '0')
        ++Tenths.First;
    return Tenths;
}

}

std::int32_t CyclePhase(std::int64_t DayCount, TCycle Cycle) noexcept
{
    return static_cast<std::int32_t>(DayCount % CycleInfo[Cycle].Period);
}

double CyclePercent(TCycle Cycle, std::int32_t Phase) noexcept
{
    // ((degrees per day * phase) * pi) / 180 in this order, each step rounded.
    const TExtended Degrees = Multiply(CycleInfo[Cycle].DegreesPerDay, ExtendedFromInteger(Phase));
    const TExtended Radians = Divide(Multiply(Degrees, ExtendedPi), 180);
    return ExtendedToDouble(Multiply(Sine(Radians), ExtendedFromInteger(100)));
}

std::string FormatPercent(TCycle Cycle, double Percent)
{
    // Its 18 significant digits reduced to tenths; a sign only when the result is not zero.
    const TSignificantDigits Number = SignificantDigitsOf(Percent);
    const TTenths Tenths = RoundToTenths(Number);
    const std::string_view Whole(Tenths.Digits.data() + Tenths.First, Tenths.Size - 1 - Tenths.First);
    const std::string_view Sign = Number.Negative && !Tenths.IsZero() ? "-" : "";
    // The separator is one character, whatever its bytes.
    const std::size_t Characters = Sign.size() + Whole.size() + 2;

    std::string Text(CycleInfo[Cycle].TextPrefix);
    Text.append(Characters < FieldWidth ? FieldWidth - Characters : 0, ' ');
    Text.append(Sign).append(Whole).append(CurrentSeparator);
    Text += Tenths.Digits[Tenths.Size - 1];
    return Text.append(" %");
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

void SetDecimalSeparator(std::string_view Separator) noexcept
{
    // Short enough to stay within the string's own bytes: assigning it allocates nothing.
    CurrentSeparator = IsOneUtf8Character(Separator) ? Separator : ".";
}
