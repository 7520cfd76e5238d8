// The date field's editing: the typed parts, the selected part and each key's effect.

#include "datefield.h"

#include "typeddate.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Lower case for the scripts that month names are written in (Latin, Greek, Cyrillic).
char32_t Fold(char32_t C)
{
    // Each character folds to exactly one other, so an index into folded text is valid in the
    // original too; MonthNamesAsNumbers depends on that. U+00D7 is the multiplication sign and has
    // no lower case.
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
    int Days = 31;
    while (!IsValidDate(Year, Month, Days))
        --Days;
    return Days;
}

// Expects ASCII digits only and does not check for overflow: Digit closes a part at MaxDigits, so
// no more than four arrive.
int Number(std::u32string_view Digits)
{
    int Value = 0;
    for (const char32_t C : Digits)
        Value = Value * 10 + static_cast<int>(C - U'0');
    return Value;
}

std::u32string Padded(int Value, int Width)
{
    const std::u32string Digits = DecodeUtf8(std::to_string(Value));
    return std::u32string(std::max(Width, static_cast<int>(Digits.size())) - Digits.size(), U'0') + Digits;
}

// The largest value and the most digits of a day, a month and a year.
constexpr std::array<int, 3> MaxValues{31, 12, LastYear};
constexpr std::array<std::size_t, 3> MaxDigits{2, 2, 4};

// A date's day, month and year, indexed by TDatePart.
std::array<int, 3> PartValues(TCalendarDate Date)
{
    return {Date.Day, Date.Month, Date.Year};
}

// The first month whose abbreviated name, or else whose full name, begins
// with Letters (folded); 0 for none.
int MonthNamed(const TDateFieldFormat& Format, std::u32string_view Letters)
{
    for (const auto* Names : {&Format.MonthNames, &Format.LongMonthNames}) {
        for (int Month = 0; Month < 12; ++Month) {
            if (Folded((*Names)[Month]).starts_with(Letters))
                return Month + 1;
        }
    }
    return 0;
}

// How many months' abbreviated names begin with Letters (folded).
long MonthsBeginning(const TDateFieldFormat& Format, std::u32string_view Letters)
{
    return std::count_if(Format.MonthNames.begin(), Format.MonthNames.end(),
                         [Letters](const std::u32string& Name) { return Folded(Name).starts_with(Letters); });
}

// Day, month and year (indexed by TDatePart) each in their range, the day within its month.
TCalendarDate Settled(std::array<int, 3> Values)
{
    const int Year = std::clamp(Values[dpYear], FirstYear, LastYear);
    const int Month = std::clamp(Values[dpMonth], 1, 12);
    return {Year, Month, std::clamp(Values[dpDay], 1, DaysInMonth(Year, Month))};
}

} // namespace

// Writes the format back as a pattern that DateFieldFormat can read. It is normalised: a month
// shown by name comes out as "MMM" even where it was read from "MMMM".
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
            // Quotes open before an ASCII letter and close before the next other character, so a
            // literal " de " is written " 'de' " and its d is not taken for a day.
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
    return Literals[1].find(C) != std::u32string::npos || Literals[2].find(C) != std::u32string::npos;
}

bool TDateFieldFormat::HasMonthNames() const
{
    // Width 0 marks a month shown by its name.
    return std::find(Widths.begin(), Widths.end(), 0) != Widths.end();
}

TDateFieldFormat DateFieldFormat(std::string_view Pattern, const std::array<std::u32string, 12>& MonthNames,
                                 const std::array<std::u32string, 12>& LongMonthNames)
{
    // The numeric pattern of the same order and separator, which reads at
    // once: the separator is no letter, digit or quote mark.
    const auto Numeric = [&] {
        const TFormatSettings Settings = FormatSettingsFromPatterns(Pattern, "", "", "");
        const std::string Separator = EncodeUtf8(std::u32string(1, Settings.DateSeparator));
        static constexpr const char* Orders[3][3] = {{"dd", "MM", "yyyy"}, {"MM", "dd", "yyyy"}, {"yyyy", "MM", "dd"}};
        const auto& Parts = Orders[Settings.DateOrder];
        return DateFieldFormat(Parts[0] + Separator + Parts[1] + Separator + Parts[2], MonthNames, LongMonthNames);
    };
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
    Format.Literals = {};
    Format.MonthNames = MonthNames;
    Format.LongMonthNames = LongMonthNames;
    std::array<bool, 3> Seen{};
    int Count = 0;
    for (std::size_t I = 0; I < Text.size();) {
        const auto [C, Plain] = Text[I];
        if (!Plain || (C != U'd' && C != U'M' && C != U'y')) {
            // Another letter outside quotes may be a field of Qt's (an hour, AM/PM, a zone).
            if (Plain && IsAsciiLetter(C))
                return Numeric();
            Format.Literals[Count] += C;
            ++I;
            continue;
        }
        std::size_t Run = 1;
        while (I + Run < Text.size() && Text[I + Run].Plain && Text[I + Run].C == C)
            ++Run;
        I += Run;
        const TDatePart Kind = C == U'd' ? dpDay : C == U'M' ? dpMonth : dpYear;
        if (Seen[Kind] || (Kind == dpDay && Run > 2) || (Kind == dpMonth && Run > 4))
            return Numeric();
        Seen[Kind] = true;
        Format.Parts[Count] = Kind;
        Format.Widths[Count] = Kind == dpYear ? 4 : Run > 2 ? 0 : static_cast<int>(Run);
        ++Count;
    }
    return Count == 3 ? Format : Numeric();
}

std::string MonthNamesAsNumbers(std::string_view Text, const TDateFieldFormat& Format)
{
    if (!Format.HasMonthNames())
        return std::string(Text);
    const std::u32string Original = DecodeUtf8(Text);
    const std::u32string Typed = Folded(Original);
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
            return EncodeUtf8(Original.substr(0, Start)) + std::to_string(Month + 1) + EncodeUtf8(Original.substr(End));
        }
    }
    return std::string(Text);
}

// The field's state has three layers: FHeld is a complete date, FParts overrides it for parts
// already typed, and FTyping holds keys not yet ended as a part. Finish moves digits from FTyping
// to FParts, and Commit merges all into a new FHeld. CurrentYear serves only to place short years.
TDateField::TDateField(TDateFieldFormat Format, TCalendarDate Held, int CurrentYear)
    : FFormat(std::move(Format))
    , FHeld(Held)
    , FCurrentYear(CurrentYear)
{
}

// A part's value: the held one, or what its text says, within the part's
// range unless told otherwise; a year of one or two digits placed as in free text.
int TDateField::Value(int Part, bool InRange) const
{
    const std::u32string& Text = FTexts[Part];
    if (Text.empty())
        return PartValues(FHeld)[Kind(Part)];
    if (!IsAsciiDigit(Text.front()))
        return MonthNamed(FFormat, Text);
    const int Typed = Kind(Part) == dpYear
        ? static_cast<int>(TypedYear(Number(Text), static_cast<int>(Text.size()), FCurrentYear))
        : Number(Text);
    if (!InRange)
        return Typed;
    return std::clamp(Typed, Kind(Part) == dpYear ? FirstYear : 1, MaxValues[Kind(Part)]);
}

// The values of day, month and year (indexed by TDatePart) that the parts show.
std::array<int, 3> TDateField::Values(bool InRange) const
{
    std::array<int, 3> Result{};
    for (int I = 0; I < 3; ++I)
        Result[Kind(I)] = Value(I, InRange);
    return Result;
}

// The digits being typed as they are, and the last part as typed until the
// user leaves it; a part left shows a value it can hold.
std::u32string TDateField::PartText(int Part) const
{
    const std::u32string& Text = FTexts[Part];
    if (Part == FSelected && FLastKey == lkTyped && IsAsciiDigit(Text.front()))
        return Text;
    const int Shown = Value(Part, FSelected < 3 || Part < 2);
    const int Width = FFormat.Widths[Part];
    return Width == 0 && Shown >= 1 && Shown <= 12 ? FFormat.MonthNames[Shown - 1] : Padded(Shown, Width);
}

std::u32string TDateField::Text() const
{
    std::u32string Text = FFormat.Literals[0];
    for (int I = 0; I < 3; ++I)
        Text += PartText(I) + FFormat.Literals[I + 1];
    return Text;
}

// Where a part begins and ends in the text shown, in code points.
std::pair<int, int> TDateField::Span(int Part) const
{
    std::size_t Start = FFormat.Literals[0].size();
    for (int I = 0; I < Part; ++I)
        Start += PartText(I).size() + FFormat.Literals[I + 1].size();
    return {static_cast<int>(Start), static_cast<int>(Start + PartText(Part).size())};
}

int TDateField::SelectionStart() const
{
    return Span(Selected()).first;
}

int TDateField::SelectionLength() const
{
    const auto [Start, End] = Span(Selected());
    return End - Start;
}

int TDateField::PartAt(int Position) const
{
    int Best = 0;
    int BestDistance = INT_MAX;
    for (int I = 0; I < 3; ++I) {
        const auto [Start, End] = Span(I);
        const int Distance = std::max({Start - Position, Position - End, 0});
        if (Distance < BestDistance) {
            Best = I;
            BestDistance = Distance;
        }
    }
    return Best;
}

void TDateField::Hold(TCalendarDate Date)
{
    FHeld = Date;
    FTexts = {};
    Select(Selected());
    FTyped.clear();
}

bool TDateField::IsEditing() const
{
    return std::any_of(FTexts.begin(), FTexts.end(), [](const std::u32string& T) { return !T.empty(); });
}

bool TDateField::IsWhole() const
{
    return std::none_of(FTexts.begin(), FTexts.end(), [](const std::u32string& T) { return T.empty(); });
}

std::optional<TCalendarDate> TDateField::TypedDate() const
{
    if (!IsWhole())
        return std::nullopt;
    const std::array<int, 3> Typed = Values(false);
    if (!IsValidDate(Typed[dpYear], Typed[dpMonth], Typed[dpDay]) || Typed[dpYear] < FirstYear)
        return std::nullopt;
    return TCalendarDate{Typed[dpYear], Typed[dpMonth], Typed[dpDay]};
}

bool TDateField::Character(char32_t C)
{
    const bool Taken = IsAsciiDigit(C)        ? Digit(static_cast<int>(C - U'0'))
                     : FFormat.IsSeparator(C) ? Separator(C)
                                              : Letter(C);
    if (Taken)
        FTyped += C;
    return Taken;
}

bool TDateField::Digit(int Digit)
{
    if (FSelected == 3)
        return false;
    std::u32string& Text = FTexts[FSelected];
    const bool Typing = FLastKey == lkTyped;
    const int Max = MaxValues[Kind(FSelected)];
    // A month's name being typed, or a number that this digit cannot
    // extend, ends here: the digit begins the next part, selected whole.
    if (Typing && (!IsAsciiDigit(Text.front()) || Number(Text) * 10 + Digit > Max)) {
        ++FSelected;
        FLastKey = lkNone;
        return FSelected < 3 && this->Digit(Digit);
    }
    if (!Typing)
        Text.clear();
    Text += static_cast<char32_t>(U'0' + Digit);
    FLastKey = lkTyped;
    if (Text.size() == MaxDigits[Kind(FSelected)] || Number(Text) * 10 > Max) {
        ++FSelected;
        FLastKey = lkMovedOn;
    }
    return true;
}

bool TDateField::Separator(char32_t C)
{
    if (FSelected == 3) {
        // Past the date only the pattern's own text after it, or the one
        // separator that confirms the end, is the field's.
        const bool Taken = TrailingText(C) || FLastKey == lkMovedOn || FLastKey == lkEnded;
        if (Taken)
            FLastKey = lkEnded;
        return Taken;
    }
    if (FLastKey == lkEnded || FLastKey == lkSkipped)
        return true;
    if (FLastKey == lkTyped) {
        if (++FSelected == 3)
            TrailingText(C);
    } else if (FLastKey != lkMovedOn) {
        FSelected = std::min(FSelected + 1, 2);
        FLastKey = lkSkipped;
        return true;
    }
    FLastKey = lkEnded;
    return true;
}

// The next characters of the text after the last part; a blank of the
// pattern may be left out.
bool TDateField::TrailingText(char32_t C)
{
    const std::u32string& Text = FFormat.Literals[3];
    for (std::size_t I = FTail; I < Text.size(); ++I) {
        if (Fold(Text[I]) == Fold(C) || (IsBlank(Text[I]) && IsBlank(C))) {
            FTail = I + 1;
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
    if (FLastKey == lkMovedOn && !IsAsciiDigit(FTexts[FSelected - 1].front())) {
        std::u32string& Name = FTexts[FSelected - 1];
        const int Month = MonthNamed(FFormat, Name);
        const std::u32string Longer = Name + Fold(C);
        if (Folded(FFormat.MonthNames[Month - 1]).starts_with(Longer)
            || Folded(FFormat.LongMonthNames[Month - 1]).starts_with(Longer)) {
            Name = Longer;
            return true;
        }
    }
    if (FSelected == 3) {
        const bool Taken = TrailingText(C);
        if (Taken)
            FLastKey = lkConfirmed;
        return Taken;
    }
    // People write a month by its name wherever the field shows it as a number.
    if (Kind(FSelected) != dpMonth)
        return false;
    std::u32string& Text = FTexts[FSelected];
    const bool Letters = FLastKey == lkTyped && !IsAsciiDigit(Text.front());
    std::u32string Prefix = (Letters ? Text : std::u32string()) + Fold(C);
    if (Letters && MonthsBeginning(FFormat, Prefix) == 0)
        Prefix = std::u32string(1, Fold(C));
    const long Found = MonthsBeginning(FFormat, Prefix);
    if (Found == 0)
        return false;
    Text = Prefix;
    FLastKey = lkTyped;
    // A beginning that names one month only is that month.
    if (Found == 1) {
        ++FSelected;
        FLastKey = lkMovedOn;
    }
    return true;
}

void TDateField::Right()
{
    if (FLastKey == lkMovedOn)
        FLastKey = lkConfirmed;
    else
        Select(Selected() + 1);
}

void TDateField::Select(int Part)
{
    FSelected = std::clamp(Part, 0, 2);
    FTail = 0;
    FLastKey = lkNone;
}

void TDateField::Backspace()
{
    // What was typed loses its last digit or letter, and the separators after it.
    while (!FTyped.empty() && FFormat.IsSeparator(FTyped.back()))
        FTyped.pop_back();
    if (!FTyped.empty())
        FTyped.pop_back();
    // The digits being typed, or right after a part moved on or ended, that part's.
    const int Part = FLastKey == lkTyped                         ? FSelected
                   : FLastKey == lkNone || FLastKey == lkSkipped ? -1
                                                                 : FSelected - 1;
    if (Part < 0 || !IsAsciiDigit(FTexts[Part].front())) {
        Delete();
        return;
    }
    FTexts[Part].pop_back();
    Select(Part);
    if (!FTexts[Part].empty())
        FLastKey = lkTyped;
}

void TDateField::Delete()
{
    Select(Selected());
    FTexts[FSelected].clear();
}

TCalendarDate TDateField::Step(int Delta)
{
    const TCalendarDate Date = Commit();
    std::array<int, 3> Stepped = PartValues(Date);
    const TDatePart Part = Kind(FSelected);
    // Day and month wrap round within their range, the year stops at its ends.
    const int Length = Part == dpDay ? DaysInMonth(Date.Year, Date.Month) : 12;
    if (Part == dpYear)
        Stepped[dpYear] = std::clamp(Date.Year + Delta, FirstYear, LastYear);
    else
        Stepped[Part] = ((Stepped[Part] - 1 + Delta) % Length + Length) % Length + 1;
    Hold(Settled(Stepped));
    return FHeld;
}

TCalendarDate TDateField::Commit()
{
    Hold(Settled(Values(true)));
    return FHeld;
}
