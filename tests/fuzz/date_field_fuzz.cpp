// Feeds arbitrary bytes to the date field: the bytes before the first zero as
// a short date pattern, the rest as keys, one byte each, over held dates at
// the clamps. Stops at the first broken invariant.

#include "datefield.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

const std::array<std::u32string, 12> Months{U"Jan", U"Feb", U"Mar", U"Apr", U"May", U"Jun",
                                            U"Jul", U"Aug", U"Sep", U"Oct", U"Nov", U"Dec"};

const TCalendarDate HeldDates[] = {{1982, 1, 31}, {2024, 2, 29}, {2001, 4, 30}, {100, 1, 1}, {9999, 12, 31}};

void Require(bool Condition)
{
    if (!Condition)
        std::abort();
}

bool IsFieldDate(TCalendarDate Date)
{
    static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Date.Year < 100 || Date.Year > 9999 || Date.Month < 1 || Date.Month > 12 || Date.Day < 1)
        return false;
    const bool Leap = (Date.Year % 4 == 0 && Date.Year % 100 != 0) || Date.Year % 400 == 0;
    return Date.Day <= Days[Date.Month - 1] + (Date.Month == 2 && Leap ? 1 : 0);
}

void RequireSelectionOnText(const TDateField& Field)
{
    const int Size = static_cast<int>(Field.Text().size());
    Require(Field.Selected() >= 0 && Field.Selected() <= 2);
    Require(Field.SelectionStart() >= 0 && Field.SelectionLength() > 0);
    Require(Field.SelectionStart() + Field.SelectionLength() <= Size);
}

// One key: the low bits choose what, digits and letters standing for themselves.
void Press(TDateField& Field, std::uint8_t Key)
{
    if ((Key >= '0' && Key <= '9') || (Key >= 'a' && Key <= 'z') || (Key >= 'A' && Key <= 'Z')) {
        Field.Character(Key);
        return;
    }
    switch (Key % 12) {
    case 0: {
        // A separator, or a character of the pattern's own text.
        const std::u32string Typed = U". /-," + Field.Format().Literals[1] + Field.Format().Literals[3];
        Field.Character(Typed[Key / 12 % Typed.size()]);
        break;
    }
    case 1: Field.Left(); break;
    case 2: Field.Right(); break;
    case 3: Field.Home(); break;
    case 4: Field.End(); break;
    case 5: Field.Backspace(); break;
    case 6: Field.Delete(); break;
    case 7: Field.Select(Key / 12 % 3); break;
    case 8: Require(IsFieldDate(Field.Step(1))); break;
    case 9: Require(IsFieldDate(Field.Step(-1))); break;
    case 10: Require(IsFieldDate(Field.Commit()) && !Field.IsEditing()); break;
    default: Field.Select(Field.PartAt(Key / 12)); break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view Input(reinterpret_cast<const char*>(Data), Size);
    const std::size_t End = Input.find('\0');
    const std::string_view Pattern = End == std::string_view::npos ? "dd.MM.yyyy" : Input.substr(0, End);
    const std::string_view Keys = End == std::string_view::npos ? Input : Input.substr(End + 1);
    const TDateFieldFormat Format = DateFieldFormat(Pattern, Months);

    for (const TCalendarDate Held : HeldDates) {
        TDateField Field(Format, Held, 2026);
        for (const char Key : Keys) {
            Press(Field, static_cast<std::uint8_t>(Key));
            RequireSelectionOnText(Field);
        }
        // What a commit keeps is what the field then shows, and what a field
        // holding that date shows.
        const TCalendarDate Date = Field.Commit();
        Require(IsFieldDate(Date));
        Require(Field.Text() == TDateField(Format, Date, 2026).Text());
        Require(Field.Held().Year == Date.Year && Field.Held().Month == Date.Month && Field.Held().Day == Date.Day);
    }
    return 0;
}
