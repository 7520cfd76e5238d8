// The date field's editing: the typed parts, the selected part and each key's effect.

#include "datefield.h"

#include "typeddate.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

constexpr int FirstYear = 100;
constexpr int LastYear = 9999;

std::u32string FromUtf8(std::string_view Text)
{
    std::u32string Result;
    for (std::size_t Pos = 0; Pos < Text.size();) {
        const TCodePoint C = DecodeUtf8At(Text, Pos);
        // A byte that is no well-formed UTF-8 stands for itself as U+FFFD.
        Result += C.Length == 0 ? U'\uFFFD' : C.Value;
        Pos += C.Length == 0 ? 1 : C.Length;
    }
    return Result;
}

std::string ToUtf8(std::u32string_view Text)
{
    std::string Result;
    for (const char32_t C : Text)
        AppendUtf8(Result, C);
    return Result;
}

bool IsBlank(char32_t C)
{
    return C == U' ' || C == 0x00A0 || C == 0x202F;
}

// Lower case for the scripts that month names are written in (Latin, Greek, Cyrillic).
char32_t Fold(char32_t C)
{
    if ((C >= U'A' && C <= U'Z') || (C >= 0x00C0 && C <= 0x00DE && C != 0x00D7) || (C >= 0x0391 && C <= 0x03A9)
        || (C >= 0x0410 && C <= 0x042F))
        return C + 0x20;
    if (C >= 0x0400 && C <= 0x040F)
        return C + 0x50;
    return C;
}

std::u32string Folded(std::u32string_view Text)
{
    std::u32string Result(Text);
    std::transform(Result.begin(), Result.end(), Result.begin(), Fold);
    return Result;
}

int DaysInMonth(int Year, int Month)
{
    const auto& Before = datetime_detail::DaysBeforeMonth[datetime_detail::IsLeapYear(Year)];
    return Before[Month] - Before[Month - 1];
}

int Number(std::u32string_view Digits)
{
    int Value = 0;
    for (const char32_t C : Digits)
        Value = Value * 10 + static_cast<int>(C - U'0');
    return Value;
}

std::u32string Padded(int Value, int Width)
{
    std::u32string Text;
    for (const char C : std::to_string(Value))
        Text += static_cast<char32_t>(C);
    if (static_cast<int>(Text.size()) < Width)
        Text.insert(0, static_cast<std::size_t>(Width) - Text.size(), U'0');
    return Text;
}

int MaxValue(TDatePart Kind)
{
    return Kind == dpDay ? 31 : Kind == dpMonth ? 12 : LastYear;
}

std::size_t MaxDigits(TDatePart Kind)
{
    return Kind == dpYear ? 4 : 2;
}

int DateValue(TCalendarDate Date, TDatePart Kind)
{
    return Kind == dpDay ? Date.Day : Kind == dpMonth ? Date.Month : Date.Year;
}

// Day, month and year each in their range, the day within its month.
TCalendarDate Settled(int Day, int Month, int Year)
{
    Year = std::clamp(Year, FirstYear, LastYear);
    Month = std::clamp(Month, 1, 12);
    return {Year, Month, std::clamp(Day, 1, DaysInMonth(Year, Month))};
}

// The numeric format of the pattern's order and separator.
TDateFieldFormat NumericFormat(std::string_view Pattern)
{
    const TFormatSettings Settings = FormatSettingsFromPatterns(Pattern, "", "", "");
    TDateFieldFormat Format;
    Format.Parts = Settings.DateOrder == doDMY ? std::array{dpDay, dpMonth, dpYear}
                 : Settings.DateOrder == doMDY ? std::array{dpMonth, dpDay, dpYear}
                                               : std::array{dpYear, dpMonth, dpDay};
    for (int I = 0; I < 3; ++I)
        Format.Widths[I] = Format.Parts[I] == dpYear ? 4 : 2;
    const std::u32string Separator(1, Settings.DateSeparator);
    Format.Literals = {U"", Separator, Separator, U""};
    return Format;
}

} // namespace

std::string TDateFieldFormat::Pattern() const
{
    std::string Result;
    const auto AddLiteral = [&Result](std::u32string_view Text) {
        bool Quoted = false;
        for (const char32_t C : Text) {
            if (C == U'\'') {
                Result += "''";
                continue;
            }
            if (IsAsciiLetter(C) != Quoted) {
                Result += '\'';
                Quoted = !Quoted;
            }
            AppendUtf8(Result, C);
        }
        if (Quoted)
            Result += '\'';
    };
    for (int I = 0; I < 3; ++I) {
        AddLiteral(Literals[I]);
        const int Width = Widths[I];
        Result += Parts[I] == dpYear ? "yyyy"
                : Parts[I] == dpMonth ? (Width == 0 ? "MMM" : std::string(Width, 'M'))
                                      : std::string(Width, 'd');
    }
    AddLiteral(Literals[3]);
    return Result;
}

bool TDateFieldFormat::IsSeparator(char32_t C) const
{
    if (IsAsciiLetter(C) || IsAsciiDigit(C))
        return false;
    // People write a date with whichever of these they are used to, as a
    // browser's date input takes them.
    if (IsBlank(C) || C == U'.' || C == U'/' || C == U'-' || C == U',')
        return true;
    for (int I = 1; I <= 2; ++I) {
        for (const char32_t L : Literals[I]) {
            if (L == C || (IsBlank(L) && IsBlank(C)))
                return true;
        }
    }
    return false;
}

bool TDateFieldFormat::HasMonthNames() const
{
    return std::find(Widths.begin(), Widths.end(), 0) != Widths.end();
}

TDateFieldFormat DateFieldFormat(std::string_view Pattern, const std::array<std::u32string, 12>& MonthNames,
                                 const std::array<std::u32string, 12>& LongMonthNames)
{
    // The pattern's characters without its quote marks; Plain outside quotes.
    struct TPiece {
        char32_t C;
        bool Plain;
    };
    std::vector<TPiece> Text;
    ScanPattern(Pattern, [&Text](char32_t C, TPatternRole Role, std::size_t) {
        if (Role != prQuote)
            Text.push_back({C, Role == prPlain});
    });
    TDateFieldFormat Format;
    Format.MonthNames = MonthNames;
    Format.LongMonthNames = LongMonthNames;
    std::array<bool, 3> Seen{};
    int Count = 0;
    bool Readable = true;
    std::u32string Literal;
    for (std::size_t I = 0; I < Text.size() && Readable;) {
        const auto [C, Plain] = Text[I];
        if (!Plain || (C != U'd' && C != U'M' && C != U'y')) {
            Readable = !Plain || !IsAsciiLetter(C);
            Literal += C;
            ++I;
            continue;
        }
        std::size_t Run = 1;
        while (I + Run < Text.size() && Text[I + Run].Plain && Text[I + Run].C == C)
            ++Run;
        I += Run;
        const TDatePart Kind = C == U'd' ? dpDay : C == U'M' ? dpMonth : dpYear;
        if (Count == 3 || Seen[Kind] || (Kind == dpDay && Run > 2) || (Kind == dpMonth && Run > 4)) {
            Readable = false;
            break;
        }
        Seen[Kind] = true;
        Format.Literals[Count] = Literal;
        Literal.clear();
        Format.Parts[Count] = Kind;
        Format.Widths[Count] = Kind == dpYear ? 4 : Run > 2 ? 0 : static_cast<int>(Run);
        ++Count;
    }
    if (!Readable || Count != 3) {
        TDateFieldFormat Numeric = NumericFormat(Pattern);
        Numeric.MonthNames = MonthNames;
        Numeric.LongMonthNames = LongMonthNames;
        return Numeric;
    }
    Format.Literals[3] = Literal;
    return Format;
}

std::string MonthNamesAsNumbers(std::string_view Text, const TDateFieldFormat& Format)
{
    if (!Format.HasMonthNames())
        return std::string(Text);
    const std::u32string Typed = Folded(FromUtf8(Text));
    const auto IsWordPart = [](char32_t C) { return IsAsciiLetter(C) || (C >= 0xC0 && !IsBlank(C)); };
    for (std::size_t Start = 0; Start < Typed.size(); ++Start) {
        if (Start > 0 && IsWordPart(Typed[Start - 1]))
            continue;
        for (int Month = 0; Month < 12; ++Month) {
            const std::u32string Name = Folded(Format.MonthNames[Month]);
            const std::size_t End = Start + Name.size();
            if (Name.empty() || Typed.compare(Start, Name.size(), Name) != 0
                || (End < Typed.size() && IsWordPart(Typed[End])))
                continue;
            const std::u32string Original = FromUtf8(Text);
            return ToUtf8(Original.substr(0, Start)) + std::to_string(Month + 1) + ToUtf8(Original.substr(End));
        }
    }
    return std::string(Text);
}

TDateField::TDateField(TDateFieldFormat Format, TCalendarDate Held, int CurrentYear)
    : FFormat(std::move(Format))
    , FHeld(Held)
    , FCurrentYear(CurrentYear)
{
}

int TDateField::ShownValue(int Part) const
{
    return FParts[Part].Typed ? FParts[Part].Value : DateValue(FHeld, Kind(Part));
}

std::u32string TDateField::PartText(int Part) const
{
    const bool Digits = !FTyping.empty() && IsAsciiDigit(FTyping.front());
    if (Part == FSelected && Digits)
        return FTyping;
    const int Value = ShownValue(Part);
    const int Width = FFormat.Widths[Part];
    if (Width == 0 && Value >= 1 && Value <= 12)
        return FFormat.MonthNames[Value - 1];
    return Padded(Value, Width);
}

std::u32string TDateField::Text() const
{
    std::u32string Text = FFormat.Literals[0];
    for (int I = 0; I < 3; ++I)
        Text += PartText(I) + FFormat.Literals[I + 1];
    return Text;
}

int TDateField::SelectionStart() const
{
    std::size_t Start = FFormat.Literals[0].size();
    for (int I = 0; I < FSelected; ++I)
        Start += PartText(I).size() + FFormat.Literals[I + 1].size();
    return static_cast<int>(Start);
}

int TDateField::SelectionLength() const
{
    return static_cast<int>(PartText(FSelected).size());
}

int TDateField::PartAt(int Position) const
{
    int Best = 0;
    int BestDistance = -1;
    int Start = static_cast<int>(FFormat.Literals[0].size());
    for (int I = 0; I < 3; ++I) {
        const int End = Start + static_cast<int>(PartText(I).size());
        const int Distance = Position < Start ? Start - Position : Position > End ? Position - End : 0;
        if (BestDistance < 0 || Distance < BestDistance) {
            Best = I;
            BestDistance = Distance;
        }
        Start = End + static_cast<int>(FFormat.Literals[I + 1].size());
    }
    return Best;
}

void TDateField::Hold(TCalendarDate Date)
{
    FHeld = Date;
    FParts = {};
    FTyping.clear();
    ForgetKeys();
    FTyped.clear();
}

// What the keys typed into the selected part said about the next key.
void TDateField::ForgetKeys()
{
    FNameTyped.clear();
    FMovedOn = false;
    FFilled = false;
    FSeparated = false;
    FEndedPart = -1;
    FTrailing = 0;
}

bool TDateField::IsEditing() const
{
    return !FTyping.empty() || std::any_of(FParts.begin(), FParts.end(), [](const TPart& P) { return P.Typed; });
}

bool TDateField::IsWhole() const
{
    for (int I = 0; I < 3; ++I) {
        if (!FParts[I].Typed && (I != FSelected || FTyping.empty()))
            return false;
    }
    return true;
}

// The digits typed into the selected part become its value; a year of one or
// two digits is placed as in free text.
void TDateField::Finish()
{
    if (FTyping.empty())
        return;
    FEndedPart = FSelected;
    FEndedTyping = FTyping;
    if (IsAsciiDigit(FTyping.front())) {
        const int Value = Number(FTyping);
        const int Digits = static_cast<int>(FTyping.size());
        FParts[FSelected] = {
            true, Kind(FSelected) == dpYear ? static_cast<int>(TypedYear(Value, Digits, FCurrentYear)) : Value};
    }
    FTyping.clear();
}

// A part the user leaves shows a value it can hold: a day or month of 0 its
// first, a year its range's nearest end. The day's month is settled on commit.
void TDateField::Leave()
{
    Finish();
    TPart& Part = FParts[FSelected];
    if (Part.Typed)
        Part.Value = Kind(FSelected) == dpYear ? std::clamp(Part.Value, FirstYear, LastYear)
                                                : std::clamp(Part.Value, 1, MaxValue(Kind(FSelected)));
}

void TDateField::MoveTo(int Part)
{
    Leave();
    FSelected = Part;
    ForgetKeys();
}

// On to the part after the selected one; false, and the last part filled, when there is none.
bool TDateField::StartNext()
{
    // The last part stays as typed until the user leaves it.
    if (FSelected == 2) {
        Finish();
        FFilled = true;
        return false;
    }
    Leave();
    ++FSelected;
    return true;
}

bool TDateField::Character(char32_t C)
{
    const bool Taken = IsAsciiDigit(C)      ? Digit(static_cast<int>(C - U'0'))
                     : FFormat.IsSeparator(C) ? Separator(C)
                                              : Letter(C);
    if (Taken)
        FTyped += C;
    return Taken;
}

bool TDateField::Digit(int Value)
{
    if (FFilled || Value < 0 || Value > 9)
        return false;
    FNameTyped.clear();
    FSeparated = false;
    FEndedPart = -1;
    if (!FTyping.empty() && !IsAsciiDigit(FTyping.front()) && !StartNext())
        return false;
    const TDatePart Part = Kind(FSelected);
    // A digit that cannot extend the number typed so far ends it and begins the next part.
    if (!FTyping.empty() && Number(FTyping) * 10 + Value > MaxValue(Part)) {
        if (!StartNext())
            return false;
        return Digit(Value);
    }
    FTyping += static_cast<char32_t>(U'0' + Value);
    FMovedOn = false;
    if (FTyping.size() == MaxDigits(Part) || Number(FTyping) * 10 > MaxValue(Part)) {
        StartNext();
        FMovedOn = true;
    }
    return true;
}

bool TDateField::Separator(char32_t C)
{
    FNameTyped.clear();
    if (FFilled) {
        // Past the date only the pattern's own text after it, or the one
        // separator that confirms the end, is the field's.
        const bool Taken = TrailingText(C) || FMovedOn || FSeparated;
        FMovedOn = false;
        FSeparated = FSeparated || Taken;
        return Taken;
    }
    if (FSeparated)
        return true;
    if (!FTyping.empty()) {
        if (!StartNext())
            TrailingText(C);
    } else if (FMovedOn) {
        FMovedOn = false;
    } else if (FSelected < 2) {
        ++FSelected;
    }
    FSeparated = true;
    return true;
}

// The next characters of the text after the last part; a blank of the
// pattern may be left out.
bool TDateField::TrailingText(char32_t C)
{
    const std::u32string& Text = FFormat.Literals[3];
    for (std::size_t I = FTrailing; I < Text.size(); ++I) {
        if (Fold(Text[I]) == Fold(C) || (IsBlank(Text[I]) && IsBlank(C))) {
            FTrailing = I + 1;
            return true;
        }
        if (!IsBlank(Text[I]))
            return false;
    }
    return false;
}

bool TDateField::Letter(char32_t C)
{
    // The rest of a name that has already chosen its month, short or long.
    if (FMovedOn && !FNameTyped.empty()) {
        const std::u32string Longer = FNameTyped + Fold(C);
        if (Folded(FFormat.MonthNames[FNameMonth - 1]).starts_with(Longer)
            || Folded(FFormat.LongMonthNames[FNameMonth - 1]).starts_with(Longer)) {
            FNameTyped = Longer;
            return true;
        }
    }
    if (FFilled) {
        const bool Taken = TrailingText(C);
        if (Taken)
            FMovedOn = FSeparated = false;
        return Taken;
    }
    // People write a month by its name wherever the field shows it as a number.
    if (Kind(FSelected) != dpMonth)
        return false;
    const auto Matches = [this](const std::u32string& Prefix) {
        std::array<int, 12> Found{};
        int Count = 0;
        for (int Month = 0; Month < 12; ++Month) {
            if (Folded(FFormat.MonthNames[Month]).starts_with(Prefix))
                Found[Count++] = Month + 1;
        }
        return std::pair{Found, Count};
    };
    const bool Letters = !FTyping.empty() && !IsAsciiDigit(FTyping.front());
    std::u32string Prefix = (Letters ? FTyping : std::u32string()) + Fold(C);
    auto [Found, Count] = Matches(Prefix);
    if (Count == 0 && Letters) {
        Prefix = std::u32string(1, Fold(C));
        std::tie(Found, Count) = Matches(Prefix);
    }
    if (Count == 0)
        return false;
    FSeparated = false;
    FEndedPart = -1;
    FTyping = Prefix;
    FParts[FSelected] = {true, Found[0]};
    FMovedOn = false;
    // A beginning that names one month only is that month.
    if (Count == 1) {
        StartNext();
        FMovedOn = true;
        FNameTyped = Prefix;
        FNameMonth = Found[0];
    }
    return true;
}

void TDateField::Left()
{
    MoveTo(std::max(FSelected - 1, 0));
}

void TDateField::Right()
{
    if (FMovedOn && FTyping.empty()) {
        FMovedOn = false;
        return;
    }
    MoveTo(std::min(FSelected + 1, 2));
}

void TDateField::Home()
{
    MoveTo(0);
}

void TDateField::End()
{
    MoveTo(2);
}

void TDateField::Select(int Part)
{
    MoveTo(std::clamp(Part, 0, 2));
}

void TDateField::Backspace()
{
    // What was typed loses its last digit or letter, and the separators after it.
    while (!FTyped.empty() && FFormat.IsSeparator(FTyped.back()))
        FTyped.pop_back();
    if (!FTyped.empty())
        FTyped.pop_back();
    if (!FTyping.empty() && IsAsciiDigit(FTyping.front())) {
        FTyping.pop_back();
        return;
    }
    // Right after a part moved on: back into it, its last digit taken back.
    if (FEndedPart >= 0 && IsAsciiDigit(FEndedTyping.front())) {
        const int Part = FEndedPart;
        std::u32string Typing = FEndedTyping;
        Typing.pop_back();
        MoveTo(Part);
        FParts[Part] = {};
        FTyping = Typing;
        return;
    }
    Delete();
}

void TDateField::Delete()
{
    FTyping.clear();
    FParts[FSelected] = {};
    ForgetKeys();
}

TCalendarDate TDateField::Step(int Delta)
{
    TCalendarDate Date = Commit();
    switch (Kind(FSelected)) {
    case dpDay: {
        const int Days = DaysInMonth(Date.Year, Date.Month);
        Date.Day = ((Date.Day - 1 + Delta) % Days + Days) % Days + 1;
        break;
    }
    case dpMonth:
        Date = Settled(Date.Day, ((Date.Month - 1 + Delta) % 12 + 12) % 12 + 1, Date.Year);
        break;
    case dpYear:
        Date = Settled(Date.Day, Date.Month, std::clamp(Date.Year + Delta, FirstYear, LastYear));
        break;
    }
    Hold(Date);
    return Date;
}

TCalendarDate TDateField::Commit()
{
    Finish();
    std::array<int, 3> Values{};
    for (int I = 0; I < 3; ++I)
        Values[Kind(I)] = ShownValue(I);
    const TCalendarDate Date = Settled(Values[dpDay], Values[dpMonth], Values[dpYear]);
    Hold(Date);
    return Date;
}
