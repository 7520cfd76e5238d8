#pragma once
// The editing of a date field, apart from any toolkit: the three parts of a
// short date as the user types them, the part selected, and one function per
// key. A date typed in full is kept exactly, whatever the field held before:
// the parts are judged together, only when the entry is committed, never one
// by one against the old date.

#include "datetime.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

enum TDatePart { dpDay, dpMonth, dpYear };

// The dates a field holds: 1 January 100 to 31 December 9999.
constexpr int FirstYear = 100;
constexpr int LastYear = 9999;

// How a field shows its date: the parts in their order, each with its width,
// and the texts around and between them (code points).
struct TDateFieldFormat {
    std::array<TDatePart, 3> Parts{dpDay, dpMonth, dpYear};
    // Digits a number is padded to (d: 1, dd: 2, yyyy: 4); 0 for a month shown by name.
    std::array<int, 3> Widths{2, 2, 4};
    // Before the first part, between the first and second, the second and third, after the third.
    std::array<std::u32string, 4> Literals{U"", U".", U".", U""};
    // The abbreviated month names, January first: shown where a width is 0,
    // and typed to choose a month in any pattern.
    std::array<std::u32string, 12> MonthNames;
    // The full names: letters typed on past a month chosen by its beginning
    // may go on spelling either.
    std::array<std::u32string, 12> LongMonthNames;

    // The pattern in Qt's notation that shows the same text ("dd.MM.yyyy").
    std::string Pattern() const;
    // Whether the character typed moves on from a part: any of . / - , and
    // the blanks, whatever the locale writes, or another character of the
    // pattern's own between its parts that is no letter or digit.
    bool IsSeparator(char32_t C) const;
    bool HasMonthNames() const;
};

// The format of a short date pattern in Qt's notation, its year always shown
// with four digits. A pattern that does not show each of day, month and year
// once as numbers or a month name (a weekday, an era) gives the numeric
// pattern of the same order and separator instead.
TDateFieldFormat DateFieldFormat(std::string_view Pattern, const std::array<std::u32string, 12>& MonthNames,
                                 const std::array<std::u32string, 12>& LongMonthNames = {});

// Text typed as free text with the field's own month names replaced by their
// numbers ("22 Dec 2026" -> "22 12 2026"), so the regional conversion, which
// reads numbers only, takes the text that the field shows. UTF-8 in and out.
std::string MonthNamesAsNumbers(std::string_view Text, const TDateFieldFormat& Format);

class TDateField {
public:
    // CurrentYear places a year typed with one or two digits, as in free text.
    TDateField(TDateFieldFormat Format, TCalendarDate Held, int CurrentYear);

    const TDateFieldFormat& Format() const { return FFormat; }
    // The text shown and the selected part's place in it, in code points.
    std::u32string Text() const;
    int SelectionStart() const;
    int SelectionLength() const;
    int Selected() const { return std::min(FSelected, 2); }
    // The part shown at a position of the text, or the nearest one.
    int PartAt(int Position) const;

    // The date held: the last committed one. Hold drops what was typed.
    TCalendarDate Held() const { return FHeld; }
    void Hold(TCalendarDate Date);
    // Whether something typed has not been committed yet.
    bool IsEditing() const;
    // Whether every part has been typed into since the field last held a date.
    bool IsWhole() const;
    // The date that the parts typed say, unsettled: none unless every part
    // was typed and together they name a day of the field's range.
    std::optional<TCalendarDate> TypedDate() const;

    // A character typed; returns whether the field took it, so that text not
    // taken can go on elsewhere (as free text).
    // A digit fills the selected part, which moves on once it is full or no
    // further digit could extend it (4 in a day, 2 in a month); a digit that
    // cannot extend the number typed so far begins the next part. Once the
    // last part is filled, digits are not taken until a part is selected again.
    // A separator (IsSeparator) ends the part being typed and moves on; just
    // after a part moved on by itself it only confirms that move, and a run
    // of separators counts once, as the pattern's ". " does. It never leaves
    // the field.
    // Letters typed into the month, shown by name or as a number, choose it
    // by the beginning of its name, and a beginning that names one month only
    // moves on; more letters of that month's name, short or full, are taken.
    // After the last part, the text that the pattern shows after it (" г.")
    // is taken, as is a separator that only confirms the end.
    bool Character(char32_t C);
    // The characters taken since the field last held a date, less those
    // taken back: what the user typed, for free text that goes on from it.
    const std::u32string& Typed() const { return FTyped; }
    void Left() { Select(Selected() - 1); }
    // Right just after a part moved on by itself only confirms that move.
    void Right();
    void Home() { Select(0); }
    void End() { Select(2); }
    // A click on a part (or Tab into the field): the part is selected, digits replace it.
    void Select(int Part);
    // Backspace takes back the last digit being typed into the selected part,
    // or, right after a part moved on, that part's last digit; Delete, or
    // Backspace when neither is there, shows the part's held value again.
    void Backspace();
    void Delete();
    // Up (+1), Down (-1) and the wheel: the date shown is committed, then its
    // selected part stepped. Day and month wrap round within their range and
    // leave the other parts alone; the year stops at 100 and 9999; a day past
    // the end of the new month becomes its last day.
    TCalendarDate Step(int Delta);
    // The date shown becomes the date held. A combination that does not exist
    // is settled part by part: a year into 100..9999, a month into 1..12, then
    // a day into 1..the last day of that month (31.02.2003 -> 28.02.2003).
    TCalendarDate Commit();

private:
    // What the last key did to the selection, as a caret in the text would
    // show it: the part selected whole, typed into, or just ended by a key.
    enum TLastKey {
        lkNone,       // selected whole: a digit replaces it
        lkTyped,      // its text is being typed: a digit extends it
        lkMovedOn,    // the part before filled and moved on by itself
        lkConfirmed,  // that move confirmed by Right, or the text after the date typed
        lkEnded,      // a separator ended the part before or confirmed its move
        lkSkipped,    // a separator moved on from a part with nothing typed
    };

    TDatePart Kind(int Part) const { return FFormat.Parts[std::min(Part, 2)]; }
    int Value(int Part, bool InRange) const;
    std::array<int, 3> Values(bool InRange) const;
    std::u32string PartText(int Part) const;
    std::pair<int, int> Span(int Part) const;
    bool Digit(int Digit);
    bool Separator(char32_t C);
    bool Letter(char32_t C);
    bool TrailingText(char32_t C);

    TDateFieldFormat FFormat;
    TCalendarDate FHeld;
    int FCurrentYear;
    // Each part's text as typed since the field last held a date (digits, or
    // the beginning of a month's name); empty where it shows the held date.
    std::array<std::u32string, 3> FTexts;
    // The selected part; 3 past the date, once the last part is filled,
    // where the text that the pattern shows after it is typed.
    int FSelected = 0;
    // How much of that text after the date has been typed.
    std::size_t FTail = 0;
    TLastKey FLastKey = lkNone;
    std::u32string FTyped;
};
