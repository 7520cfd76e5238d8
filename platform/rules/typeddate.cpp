// The reading of typed dates: short date patterns, the parts typed into a date
// field, and free text under regional settings.

#include "typeddate.h"

#include "utf8.h"

#include <cstddef>

namespace {

// The invisible marks that locales put around separators to fix the text's direction.
bool IsDirectionMark(char32_t C) noexcept
{
    return C == 0x200E || C == 0x200F || C == 0x061C || (C >= 0x202A && C <= 0x202E) || (C >= 0x2066 && C <= 0x2069);
}

// The value of a decimal digit: ASCII, or the Arabic-Indic digits that
// Arabic and Persian settings show their dates in; -1 for anything else.
int DigitValue(char32_t C) noexcept
{
    if (C >= U'0' && C <= U'9')
        return static_cast<int>(C - U'0');
    if (C >= 0x0660 && C <= 0x0669)
        return static_cast<int>(C - 0x0660);
    if (C >= 0x06F0 && C <= 0x06F9)
        return static_cast<int>(C - 0x06F0);
    return -1;
}

// A whole number as typed: its value and how many digits it was written with.
struct TNumber {
    int Value;
    int Digits;
};

enum class THalfDay { None, AM, PM };

// Reads the parts of a typed date and time from a position in the text.
// Number, Separator and Designator skip blanks first and, when the part is not
// there, leave Pos where it was.
class TReader {
public:
    TReader(std::string_view Text, const TFormatSettings& Settings) noexcept : FText(Text), FSettings(Settings) {}

    // True when only blanks are left; they are then consumed.
    bool AtEnd() noexcept
    {
        SkipBlanks();
        return Pos == FText.size();
    }

    // A run of decimal digits of at most MaxDigits (at most 4, so the value
    // fits); a longer run is no number at all.
    std::optional<TNumber> Number(int MaxDigits) noexcept
    {
        const std::size_t Start = Pos;
        SkipBlanks();
        int Value = 0;
        int Digits = 0;
        while (Pos < FText.size()) {
            const TCodePoint C = DecodeUtf8At(FText, Pos);
            const int Digit = C.Length == 0 ? -1 : DigitValue(C.Value);
            if (Digit < 0)
                break;
            if (++Digits > MaxDigits) {
                Pos = Start;
                return std::nullopt;
            }
            Value = Value * 10 + Digit;
            Pos += C.Length;
        }
        if (Digits == 0) {
            Pos = Start;
            return std::nullopt;
        }
        return TNumber{Value, Digits};
    }

    // The separator Sep; a blank separator is matched by the blanks themselves.
    bool Separator(char32_t Sep) noexcept
    {
        const std::size_t Start = Pos;
        SkipBlanks();
        if (IsBlank(Sep))
            return Pos > Start;
        if (Pos < FText.size()) {
            const TCodePoint C = DecodeUtf8At(FText, Pos);
            if (C.Length != 0 && C.Value == Sep) {
                Pos += C.Length;
                return true;
            }
        }
        Pos = Start;
        return false;
    }

    // A date separator that closes a date ("21.04." in German), only where a
    // blank or the end of the text follows it.
    void ClosingDateSeparator() noexcept
    {
        if (IsBlank(FSettings.DateSeparator))
            return;
        const std::size_t Start = Pos;
        if (Separator(FSettings.DateSeparator)
            && (Pos == FText.size() || IsBlankAt(Pos)))
            return;
        Pos = Start;
    }

    // The longest of the regional AM/PM texts, "AM", "PM", "A" and "P" that
    // stands here, letters compared without regard to ASCII case.
    THalfDay Designator() noexcept
    {
        const std::size_t Start = Pos;
        SkipBlanks();
        struct TCandidate {
            std::string_view Text;
            THalfDay HalfDay;
        };
        const TCandidate Candidates[] = {
            {FSettings.TimeAMString, THalfDay::AM}, {FSettings.TimePMString, THalfDay::PM},
            {"AM", THalfDay::AM}, {"PM", THalfDay::PM}, {"A", THalfDay::AM}, {"P", THalfDay::PM},
        };
        THalfDay Found = THalfDay::None;
        std::size_t FoundLength = 0;
        for (const TCandidate& C : Candidates) {
            if (C.Text.size() > FoundLength && StandsHere(C.Text)) {
                Found = C.HalfDay;
                FoundLength = C.Text.size();
            }
        }
        Pos = Found == THalfDay::None ? Start : Pos + FoundLength;
        return Found;
    }

    const TFormatSettings& Settings() const noexcept { return FSettings; }

    // Where the next part is read; callers step back by setting it.
    std::size_t Pos = 0;

private:
    void SkipBlanks() noexcept
    {
        while (Pos < FText.size()) {
            const TCodePoint C = DecodeUtf8At(FText, Pos);
            if (C.Length == 0 || !IsBlank(C.Value))
                return;
            Pos += C.Length;
        }
    }

    bool IsBlankAt(std::size_t At) const noexcept
    {
        const TCodePoint C = DecodeUtf8At(FText, At);
        return C.Length != 0 && IsBlank(C.Value);
    }

    bool StandsHere(std::string_view Word) const noexcept
    {
        if (FText.size() - Pos < Word.size())
            return false;
        for (std::size_t I = 0; I < Word.size(); ++I) {
            if (AsciiLower(FText[Pos + I]) != AsciiLower(Word[I]))
                return false;
        }
        return true;
    }

    std::string_view FText;
    const TFormatSettings& FSettings;
};

constexpr int MsPerSecond = 1000;
constexpr int MsPerMinute = 60 * MsPerSecond;
constexpr int MsPerHour = 60 * MsPerMinute;

// hours[:minutes[:seconds[.fraction]]] with an AM/PM designator before or after
// it, up to the end of the text; the milliseconds of that time of day. A number
// alone is no time: it needs a separator or a designator.
std::optional<int> ReadTimeToEnd(TReader& Reader) noexcept
{
    const char32_t Sep = Reader.Settings().TimeSeparator;
    THalfDay HalfDay = Reader.Designator();
    const auto Hour = Reader.Number(2);
    if (!Hour)
        return std::nullopt;
    // Minutes, seconds and a fraction, each only after the one before; a
    // separator with no number after it is left to what follows.
    std::size_t Back = Reader.Pos;
    const auto Next = [&](char32_t Separator, int MaxDigits) -> std::optional<TNumber> {
        if (!Reader.Separator(Separator))
            return std::nullopt;
        const auto N = Reader.Number(MaxDigits);
        if (N)
            Back = Reader.Pos;
        return N;
    };
    const auto M = Next(Sep, 2);
    const auto S = M ? Next(Sep, 2) : std::nullopt;
    const auto F = S ? Next(U'.', 3) : std::nullopt;
    Reader.Pos = Back;
    const bool HasSeparator = M.has_value();
    const int Minute = M ? M->Value : 0;
    const int Second = S ? S->Value : 0;
    // The fraction of a second is a decimal fraction: ".5" is 500 ms.
    static constexpr int Scale[4] = {0, 100, 10, 1};
    const int Ms = F ? F->Value * Scale[F->Digits] : 0;
    if (HalfDay == THalfDay::None)
        HalfDay = Reader.Designator();
    if (!Reader.AtEnd() || (!HasSeparator && HalfDay == THalfDay::None))
        return std::nullopt;

    int H = Hour->Value;
    if (HalfDay != THalfDay::None) {
        if (H < 1 || H > 12)
            return std::nullopt;
        H = H % 12 + (HalfDay == THalfDay::PM ? 12 : 0);
    } else if (H > 23) {
        return std::nullopt;
    }
    if (Minute > 59 || Second > 59)
        return std::nullopt;
    return H * MsPerHour + Minute * MsPerMinute + Second * MsPerSecond + Ms;
}

// The date that two or three typed numbers give in the regional order, if it
// exists; two are the day and month of CurrentYear, in the order without the year.
std::optional<TCalendarDate> DateFromNumbers(const TNumber* Numbers, int Count, TDateOrder Order,
                                             int CurrentYear) noexcept
{
    // Where the day, the month and the year stand among three numbers.
    static constexpr int Places[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}};
    const int* const Place = Places[Order];
    // Without a year that comes first, the day and the month stand one place earlier.
    const int Shift = Count == 2 && Place[2] == 0 ? 1 : 0;
    const int Day = Numbers[Place[0] - Shift].Value;
    const int Month = Numbers[Place[1] - Shift].Value;
    const TNumber& YearTyped = Numbers[Place[2]];
    const long long Year = Count == 2 ? CurrentYear : TypedYear(YearTyped.Value, YearTyped.Digits, CurrentYear);
    if (!IsValidDate(Year, Month, Day))
        return std::nullopt;
    return TCalendarDate{static_cast<int>(Year), Month, Day};
}

// A date of Count numbers that ends at Reader.Pos, then an optional time up to the end.
std::optional<TCalendarDateTime> FinishDate(TReader Reader, const TNumber* Numbers, int Count,
                                            int CurrentYear) noexcept
{
    const auto Date = DateFromNumbers(Numbers, Count, Reader.Settings().DateOrder, CurrentYear);
    if (!Date)
        return std::nullopt;
    Reader.ClosingDateSeparator();
    if (Reader.AtEnd())
        return TCalendarDateTime{*Date, 0};
    const auto Time = ReadTimeToEnd(Reader);
    if (!Time)
        return std::nullopt;
    return TCalendarDateTime{*Date, *Time};
}

// The text as a date of two or three numbers with an optional time after it.
// With a blank date separator "1 2 10:00" is also tried as a date of two numbers.
std::optional<TCalendarDateTime> ReadDateAndTime(std::string_view Text, const TFormatSettings& Settings,
                                                 int CurrentYear) noexcept
{
    TReader Reader(Text, Settings);
    TNumber Numbers[3]{};
    for (int I = 0; I < 2; ++I) {
        if (I > 0 && !Reader.Separator(Settings.DateSeparator))
            return std::nullopt;
        const auto N = Reader.Number(4);
        if (!N)
            return std::nullopt;
        Numbers[I] = *N;
    }
    const TReader AfterTwo = Reader;
    if (Reader.Separator(Settings.DateSeparator)) {
        if (const auto N = Reader.Number(4)) {
            Numbers[2] = *N;
            if (const auto Date = FinishDate(Reader, Numbers, 3, CurrentYear))
                return Date;
        }
    }
    return FinishDate(AfterTwo, Numbers, 2, CurrentYear);
}

// The first character of a Qt date or time pattern that can separate its fields:
// outside quoted text, and no ASCII letter, digit or direction mark. A blank
// counts only when nothing else does, as in "AP h:mm" it only sets off AM/PM.
char32_t PatternSeparator(std::string_view Pattern, char32_t Fallback) noexcept
{
    std::optional<char32_t> First;
    std::optional<char32_t> FirstBlank;
    ScanPattern(Pattern, [&](char32_t C, TPatternRole Role, std::size_t) {
        if (Role != prPlain || First || IsAsciiLetter(C) || IsAsciiDigit(C) || IsDirectionMark(C))
            return;
        if (!IsBlank(C))
            First = C;
        else if (!FirstBlank)
            FirstBlank = C;
    });
    return First.value_or(FirstBlank.value_or(Fallback));
}

// The order of a Qt date pattern: which of day, month and year comes first outside quotes.
TDateOrder PatternOrder(std::string_view Pattern, TDateOrder Fallback) noexcept
{
    std::optional<TDateOrder> Order;
    ScanPattern(Pattern, [&Order](char32_t C, TPatternRole Role, std::size_t) {
        if (Role == prPlain && !Order && (C == U'd' || C == U'M' || C == U'y'))
            Order = C == U'd' ? doDMY : C == U'M' ? doMDY : doYMD;
    });
    return Order.value_or(Fallback);
}

} // namespace

bool IsBlank(char32_t C) noexcept
{
    return C == U' ' || C == 0x00A0 || C == 0x202F || IsDirectionMark(C);
}

TFormatSettings FormatSettingsFromPatterns(std::string_view ShortDateFormat, std::string_view ShortTimeFormat,
                                           std::string_view AMDesignator, std::string_view PMDesignator)
{
    const TFormatSettings Defaults;
    TFormatSettings Settings;
    Settings.DateOrder = PatternOrder(ShortDateFormat, Defaults.DateOrder);
    Settings.DateSeparator = PatternSeparator(ShortDateFormat, Defaults.DateSeparator);
    Settings.TimeSeparator = PatternSeparator(ShortTimeFormat, Defaults.TimeSeparator);
    Settings.TimeAMString = AMDesignator;
    Settings.TimePMString = PMDesignator;
    return Settings;
}

std::optional<TCalendarDateTime> StrToDateTime(std::string_view Text, const TFormatSettings& Settings,
                                               int CurrentYear) noexcept
{
    if (const auto DateTime = ReadDateAndTime(Text, Settings, CurrentYear))
        return DateTime;
    TReader Reader(Text, Settings);
    if (const auto Time = ReadTimeToEnd(Reader))
        return TCalendarDateTime{{1899, 12, 30}, *Time};
    return std::nullopt;
}

long long TypedYear(int Value, int Digits, int CurrentYear) noexcept
{
    if (Digits > 2)
        return Value;
    const long long First = static_cast<long long>(CurrentYear) - 50;
    const long long Offset = ((Value - First) % 100 + 100) % 100;
    return First + Offset;
}

std::string InvalidDateTimeMessage(std::string_view Text)
{
    return "'" + std::string(Text) + "' is not a valid date and time";
}

std::string FourDigitYearPattern(std::string_view Pattern)
{
    std::string Result;
    std::size_t Copied = 0;   // Pattern's bytes before this are in Result, or replaced by a year
    bool InYears = false;
    ScanPattern(Pattern, [&](char32_t C, TPatternRole Role, std::size_t Pos) {
        const bool Year = Role == prPlain && C == U'y';
        if (Year && !InYears) {
            Result += Pattern.substr(Copied, Pos - Copied);
            Result += "yyyy";
        }
        if (Year)
            Copied = Pos + 1;
        InYears = Year;
    });
    Result += Pattern.substr(Copied);
    return Result;
}
