#include "datefield.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>

namespace {

constexpr int ThisYear = 2026;

const std::array<std::u32string, 12> EnglishMonths{U"Jan", U"Feb", U"Mar", U"Apr", U"May", U"Jun",
                                                   U"Jul", U"Aug", U"Sep", U"Oct", U"Nov", U"Dec"};

const std::array<std::u32string, 12> EnglishLongMonths{U"January", U"February", U"March",     U"April",
                                                       U"May",     U"June",     U"July",      U"August",
                                                       U"September", U"October", U"November", U"December"};

const std::array<std::u32string, 12> RussianMonths{U"янв.", U"февр.", U"мар.", U"апр.",  U"мая",   U"июн.",
                                                   U"июл.", U"авг.",  U"сент.", U"окт.", U"нояб.", U"дек."};

const std::array<std::u32string, 12> RussianLongMonths{U"января", U"февраля",  U"марта",   U"апреля",
                                                       U"мая",    U"июня",     U"июля",    U"августа",
                                                       U"сентября", U"октября", U"ноября", U"декабря"};

// The short date patterns of the regional settings the tests run under
// (Russian and German, American, C, Hungarian, Korean, Bulgarian) and a
// year-first one: separators of one character and of two (". "), text after
// the last part ("." and " г.").
const TDateFieldFormat Russian = DateFieldFormat("dd.MM.yyyy", EnglishMonths);
const TDateFieldFormat American = DateFieldFormat("M/d/yyyy", EnglishMonths);
const TDateFieldFormat CLocale = DateFieldFormat("dd MMM yyyy", EnglishMonths, EnglishLongMonths);
const TDateFieldFormat YearFirst = DateFieldFormat("yyyy-MM-dd", EnglishMonths);
const TDateFieldFormat Hungarian = DateFieldFormat("yyyy. MM. dd.", EnglishMonths);
const TDateFieldFormat Korean = DateFieldFormat("yyyy. M. d.", EnglishMonths);
const TDateFieldFormat Bulgarian = DateFieldFormat("d.MM.yyyy '\xD0\xB3'.", EnglishMonths);

std::string Show(TCalendarDate Date)
{
    char Text[32];
    std::snprintf(Text, sizeof Text, "%04d-%02d-%02d", Date.Year, Date.Month, Date.Day);
    return Text;
}

// Keys as a user types them (UTF-8): digits, letters and separators as
// themselves, and < > ^ _ [ ] # ~ for Left, Right, Up, Down, Home, End,
// Backspace and Delete. Whether the field took every character typed.
bool Type(TDateField& Field, std::string_view Keys)
{
    bool AllTaken = true;
    for (const char32_t Key : DecodeUtf8(Keys)) {
        switch (Key) {
        case '<': Field.Left(); break;
        case '>': Field.Right(); break;
        case '^': Field.Step(1); break;
        case '_': Field.Step(-1); break;
        case '[': Field.Home(); break;
        case ']': Field.End(); break;
        case '#': Field.Backspace(); break;
        case '~': Field.Delete(); break;
        default: AllTaken = Field.Character(Key) && AllTaken;
        }
    }
    return AllTaken;
}

// The text shown with the selected part in brackets: "16.[01].1982".
std::string Shown(const TDateField& Field)
{
    const std::string Text = EncodeUtf8(Field.Text());
    const auto Start = static_cast<std::size_t>(Field.SelectionStart());
    const auto Length = static_cast<std::size_t>(Field.SelectionLength());
    return Text.substr(0, Start) + "[" + Text.substr(Start, Length) + "]" + Text.substr(Start + Length);
}

std::string Pad(int Value, int Width)
{
    std::string Text = std::to_string(Value);
    return std::string(Text.size() < static_cast<std::size_t>(Width) ? Width - Text.size() : 0, '0') + Text;
}

// How a user writes a date in each pattern, with the widths the field shows.
std::string Written(const TDateFieldFormat& Format, TCalendarDate Date)
{
    if (&Format == &American)
        return std::to_string(Date.Month) + "/" + std::to_string(Date.Day) + "/" + Pad(Date.Year, 4);
    if (&Format == &CLocale)
        return Pad(Date.Day, 2) + " " + EncodeUtf8(EnglishMonths[Date.Month - 1]) + " " + Pad(Date.Year, 4);
    if (&Format == &YearFirst)
        return Pad(Date.Year, 4) + "-" + Pad(Date.Month, 2) + "-" + Pad(Date.Day, 2);
    if (&Format == &Hungarian)
        return Pad(Date.Year, 4) + ". " + Pad(Date.Month, 2) + ". " + Pad(Date.Day, 2) + ".";
    if (&Format == &Korean)
        return Pad(Date.Year, 4) + ". " + std::to_string(Date.Month) + ". " + std::to_string(Date.Day) + ".";
    if (&Format == &Bulgarian)
        return std::to_string(Date.Day) + "." + Pad(Date.Month, 2) + "." + Pad(Date.Year, 4) + " \xD0\xB3.";
    return Pad(Date.Day, 2) + "." + Pad(Date.Month, 2) + "." + Pad(Date.Year, 4);
}

// The same date as digits only, the way the keys go in: every part in full,
// the month of a named month as its number.
std::string Digits(const TDateFieldFormat& Format, TCalendarDate Date)
{
    std::string Keys;
    for (const TDatePart Part : Format.Parts)
        Keys += Part == dpDay ? Pad(Date.Day, 2) : Part == dpMonth ? Pad(Date.Month, 2) : Pad(Date.Year, 4);
    return Keys;
}

struct TFormatCase {
    const char* Name;
    const TDateFieldFormat* Format;
};

const TFormatCase Formats[] = {{"dd.MM.yyyy", &Russian},     {"M/d/yyyy", &American},
                               {"dd MMM yyyy", &CLocale},    {"yyyy-MM-dd", &YearFirst},
                               {"yyyy. MM. dd.", &Hungarian}, {"yyyy. M. d.", &Korean},
                               {"d.MM.yyyy 'г'.", &Bulgarian}};

// Held dates at the clamps of a part-by-part check: the 31st, a leap day, a
// 30-day month, the ends of the range.
const TCalendarDate HeldDates[] = {{1982, 1, 31}, {2024, 2, 29}, {2001, 4, 30}, {100, 1, 1}, {9999, 12, 31}};

} // namespace

TEST(DateField, EveryDateTypedInFullIsKeptWhateverTheFieldHeld)
{
    // A leap and a common year, and the first and last days of the range.
    std::vector<TCalendarDate> Dates;
    for (const int Year : {2024, 2023}) {
        for (std::int64_t Day = DayNumber({Year, 1, 1}); Day <= DayNumber({Year, 12, 31}); ++Day)
            Dates.push_back(DateFromDayNumber(Day));
    }
    for (const TCalendarDate End : {TCalendarDate{100, 1, 1}, {100, 1, 2}, {9999, 12, 30}, {9999, 12, 31}})
        Dates.push_back(End);

    for (const TFormatCase& F : Formats) {
        for (const TCalendarDate Held : HeldDates) {
            int Failures = 0;
            for (const TCalendarDate Date : Dates) {
                // As written, with separators, and as digits alone.
                for (const std::string& Keys : {Written(*F.Format, Date), Digits(*F.Format, Date)}) {
                    TDateField Field(*F.Format, Held, ThisYear);
                    // Every key is the field's, the pattern's text after the date too.
                    const bool AllTaken = Type(Field, Keys);
                    const std::string WhileTyped = EncodeUtf8(Field.Text());
                    const TCalendarDate Committed = Field.Commit();
                    if (AllTaken && Committed == Date && WhileTyped == Written(*F.Format, Date))
                        continue;
                    if (++Failures <= 3)
                        ADD_FAILURE() << F.Name << " over " << Show(Held) << ": \"" << Keys << "\" shows \""
                                      << WhileTyped << "\" and commits " << Show(Committed);
                }
            }
        }
    }
}

TEST(DateField, PartsMoveOnWhenFullOrWhenNoDigitCouldExtendThem)
{
    struct TCase {
        const TDateFieldFormat* Format;
        std::string_view Keys;
        const char* Shown;
    };
    const TCase Cases[] = {
        {&Russian, "", "[16].01.1982"},
        {&Russian, "2", "[2].01.1982"},
        {&Russian, "29", "29.[01].1982"},
        {&Russian, "29.", "29.[01].1982"},          // the separator after a full part confirms the move
        {&Russian, "4", "04.[01].1982"},            // no day begins with 4 and goes on
        {&Russian, "3", "[3].01.1982"},             // 30 and 31 are still to come
        {&Russian, "3.", "03.[01].1982"},           // a one-digit part ends with the separator
        {&Russian, "35", "03.05.[1982]"},           // 35 is no day: the 5 is the month
        {&Russian, "29.0", "29.[0].1982"},          // never "03.0.1982": what was typed
        {&Russian, "29.2", "29.02.[1982]"},
        {&Russian, "29.1", "29.[1].1982"},
        {&Russian, "29.13", "29.01.[3]"},           // 13 is no month: the 3 begins the year
        {&Russian, "29.02.2", "29.02.[2]"},         // never "0002"
        {&Russian, "29.02.2024", "29.02.[2024]"},
        {&Russian, "29.02.20245", "29.02.[2024]"},  // past the filled date nothing is taken
        {&Russian, "29.02.24.", "29.02.[2024]"},    // two digits: within 50 years of this one
        {&Russian, "29.02.75.", "29.02.[2075]"},
        {&Russian, "29.02.76.", "29.02.[1976]"},
        {&Russian, "....", "16.[01].1982"},         // never leaving the field; a run of them counts once
        {&American, "2", "2/[16]/1982"},            // no month begins with 2 and goes on
        {&American, "2/2", "2/[2]/1982"},
        {&American, "2/29/", "2/29/[1982]"},
        {&American, "1", "[1]/16/1982"},
        {&American, "12", "12/[16]/1982"},
        {&YearFirst, "2024", "2024-[01]-16"},
        {&YearFirst, "24-", "2024-[01]-16"},
        {&YearFirst, "2024-2-29", "2024-02-[29]"},
        {&YearFirst, "2024-2-3", "2024-02-[3]"},
    };
    for (const TCase& C : Cases) {
        TDateField Field(*C.Format, {1982, 1, 16}, ThisYear);
        Type(Field, C.Keys);
        EXPECT_EQ(Shown(Field), C.Shown) << C.Format->Pattern() << " \"" << C.Keys << "\"";
    }
}

TEST(DateField, AnyCommonSeparatorEndsAPartInEveryPattern)
{
    // 1 February 2003 with one-digit day and month, in each pattern's order,
    // separated by each of the separators people write.
    for (const TFormatCase& F : Formats) {
        for (const char Separator : {'.', '/', '-', ',', ' '}) {
            std::string Keys;
            for (const TDatePart Part : F.Format->Parts) {
                if (!Keys.empty())
                    Keys += Separator;
                Keys += Part == dpDay ? "1" : Part == dpMonth ? "2" : "2003";
            }
            TDateField Field(*F.Format, {1982, 1, 16}, ThisYear);
            EXPECT_TRUE(Type(Field, Keys)) << F.Name << " \"" << Keys << '"';
            EXPECT_EQ(Show(Field.Commit()), "2003-02-01") << F.Name << " \"" << Keys << '"';
            EXPECT_EQ(EncodeUtf8(Field.Text()), Written(*F.Format, {2003, 2, 1})) << F.Name << " \"" << Keys << '"';
        }
    }
}

TEST(DateField, ThePatternsOwnTextIsTakenAndWhatWasTypedKept)
{
    struct TCase {
        const TDateFieldFormat* Format;
        std::string_view Keys;
        bool AllTaken;
        const char* Shown;
        const char* Typed;      // what free text would go on from
        const char* Committed;
    };
    const TCase Cases[] = {
        // A separator of two characters counts once, typed whole or in part.
        {&Hungarian, "1990. 04. 21.", true, "1990. 04. [21].", "1990. 04. 21.", "1990-04-21"},
        {&Hungarian, "1990.04.21.", true, "1990. 04. [21].", "1990.04.21.", "1990-04-21"},
        {&Korean, "2003. 2. 1", true, "2003. 2. [1].", "2003. 2. 1", "2003-02-01"},
        {&Korean, "2008. 4. 21.", true, "2008. 4. [21].", "2008. 4. 21.", "2008-04-21"},
        // The text after the date, with or without its blank.
        {&Bulgarian, "21.04.1990 \xD0\xB3.", true, "21.04.[1990] \xD0\xB3.", "21.04.1990 \xD0\xB3.", "1990-04-21"},
        {&Bulgarian, "21.04.1990\xD0\xB3.", true, "21.04.[1990] \xD0\xB3.", "21.04.1990\xD0\xB3.", "1990-04-21"},
        {&Bulgarian, "21.04.1990 x", false, "21.04.[1990] \xD0\xB3.", "21.04.1990 ", "1990-04-21"},
        // One separator confirms the end; digits past the full date are not the field's.
        {&Russian, "21.04.2008.", true, "21.04.[2008]", "21.04.2008.", "2008-04-21"},
        {&Russian, "21.04.2008 10", false, "21.04.[2008]", "21.04.2008 ", "2008-04-21"},
        // Letters that go on spelling the chosen month, short name or long.
        {&CLocale, "21 April 2008", true, "21 Apr [2008]", "21 April 2008", "2008-04-21"},
        {&CLocale, "21 march 2008", true, "21 Mar [2008]", "21 march 2008", "2008-03-21"},
        {&CLocale, "21 Aprx", false, "21 Apr [1982]", "21 Apr", "1982-04-21"},
        {&Russian, "21 04 1990", true, "21.04.[1990]", "21 04 1990", "1990-04-21"},
        // Free text going on from a letter holds what was typed, never the held year.
        {&Russian, "21.04x", false, "21.04.[1982]", "21.04", "1982-04-21"},
        {&Russian, "21.04#", true, "21.[0].1982", "21.0", "1982-01-21"},
        // A part left shows a value it can hold: never "00", nor a year below 100.
        {&Russian, "21.0]1999", true, "21.01.[1999]", "21.01999", "1999-01-21"},
        {&Russian, "]003<", true, "16.[01].0100", "003", "0100-01-16"},
        {&Russian, "0.0.", true, "01.01.[1982]", "0.0.", "1982-01-01"},
        {&CLocale, "1.2.2003", true, "01 Feb [2003]", "1.2.2003", "2003-02-01"},
    };
    for (const TCase& C : Cases) {
        TDateField Field(*C.Format, {1982, 1, 16}, ThisYear);
        EXPECT_EQ(Type(Field, C.Keys), C.AllTaken) << C.Format->Pattern() << " \"" << C.Keys << '"';
        EXPECT_EQ(Shown(Field), C.Shown) << C.Format->Pattern() << " \"" << C.Keys << '"';
        EXPECT_EQ(EncodeUtf8(Field.Typed()), C.Typed) << C.Format->Pattern() << " \"" << C.Keys << '"';
        EXPECT_EQ(Show(Field.Commit()), C.Committed) << C.Format->Pattern() << " \"" << C.Keys << '"';
        EXPECT_TRUE(Field.Typed().empty()) << "a commit holds the date: nothing typed is left";
    }
}

TEST(DateField, ArrowsHomeEndAndClicksSelectWholeParts)
{
    struct TCase {
        std::string_view Keys;
        const char* Shown;
        const char* Committed;
    };
    const TCase Cases[] = {
        {">", "16.[01].1982", "1982-01-16"},
        {">>>>", "16.01.[1982]", "1982-01-16"},      // no wrap round past the last part
        {"<", "[16].01.1982", "1982-01-16"},
        {"]", "16.01.[1982]", "1982-01-16"},
        {"][", "[16].01.1982", "1982-01-16"},
        // Each part keeps its digits; a later one is typed over whole.
        // Right after a part that moved on by itself confirms the move, as the separator does.
        {"4>3>1999", "04.03.[1999]", "1999-03-04"},
        {"4>>1999", "04.01.[1999]", "1999-01-04"},
        {"29<>", "29.[01].1982", "1982-01-29"},
        {"]0099", "16.01.[0099]", "0100-01-16"},     // typed as typed, then the range's end
        {"2<", "[02].01.1982", "1982-01-02"},       // leaving a part ends its number
        {"3>>1", "03.01.[1]", "2001-01-03"},
        {"29.02.2024<<", "[29].02.2024", "2024-02-29"},
        {"29.02.2024<5", "29.05.[2024]", "2024-05-29"},   // a selected part is typed over
        {"29.02.2024]1990", "29.02.[1990]", "1990-02-28"}, // then settled: 1990 has no 29 February
    };
    for (const TCase& C : Cases) {
        TDateField Field(Russian, {1982, 1, 16}, ThisYear);
        Type(Field, C.Keys);
        EXPECT_EQ(Shown(Field), C.Shown) << '"' << C.Keys << '"';
        EXPECT_EQ(Show(Field.Commit()), C.Committed) << '"' << C.Keys << '"';
    }

    // A click anywhere in a part, or on the separator just after it, selects it.
    TDateField Field(American, {1982, 1, 16}, ThisYear);  // "1/16/1982"
    const int Expected[] = {0, 0, 1, 1, 1, 2, 2, 2, 2, 2};
    for (int Position = 0; Position < 10; ++Position)
        EXPECT_EQ(Field.PartAt(Position), Expected[Position]) << Position;
    Type(Field, "12/3");
    EXPECT_EQ(Field.PartAt(3), 1) << "in \"12/[3]/1982\"";
    Field.Select(Field.PartAt(7));
    Type(Field, "2003");
    EXPECT_EQ(Show(Field.Commit()), "2003-12-03");
}

TEST(DateField, BackspaceAndDeleteTakeBackWhatWasTypedNeverLeavingAPartEmpty)
{
    struct TCase {
        std::string_view Keys;
        const char* Shown;
    };
    const TCase Cases[] = {
        {"#", "[16].01.1982"},             // never ".01.1982"
        {"~", "[16].01.1982"},
        {"2#", "[16].01.1982"},
        {"29.0#", "29.[01].1982"},
        {"29.02.202#", "29.02.[20]"},
        {"29.02.202##5", "29.02.[25]"},
        {"29.02.2024<~", "29.[01].2024"},  // back to the month the field holds
        {"29.02.2024#", "29.02.[202]"},    // the full last part takes back its last digit
        {"29.02.2024##~", "29.02.[1982]"},
        {"29.02.2024#3", "29.02.[2023]"},
        // Right after a part moved on, by itself or by a separator: back into it.
        {"21#", "[2].01.1982"},
        {"21##3", "[3].01.1982"},
        {"21.#", "[2].01.1982"},
        {"21.04#", "21.[0].1982"},
        {"4#", "[16].01.1982"},
        {"21<#", "[16].01.1982"},          // a part selected again: as Delete
    };
    for (const TCase& C : Cases) {
        TDateField Field(Russian, {1982, 1, 16}, ThisYear);
        Type(Field, C.Keys);
        EXPECT_EQ(Shown(Field), C.Shown) << '"' << C.Keys << '"';
    }
}

TEST(DateField, UpAndDownStepTheSelectedPartOfTheDateShown)
{
    struct TCase {
        TCalendarDate Held;
        std::string_view Keys;
        const char* Committed;
    };
    const TCase Cases[] = {
        {{1982, 1, 16}, "^", "1982-01-17"},
        {{1982, 1, 31}, "^", "1982-01-01"},     // the day wraps within its month, the month stays
        {{1982, 1, 1}, "_", "1982-01-31"},
        {{2024, 2, 29}, "^", "2024-02-01"},
        {{2023, 2, 28}, "^", "2023-02-01"},
        {{1982, 12, 16}, ">^", "1982-01-16"},   // the month wraps, the year stays
        {{1982, 1, 16}, ">_", "1982-12-16"},
        {{1982, 1, 31}, ">^", "1982-02-28"},    // the day kept within the new month
        {{2024, 2, 29}, "]^", "2025-02-28"},
        {{9999, 12, 31}, "]^", "9999-12-31"},   // the year stops at the range's ends
        {{100, 1, 1}, "]_", "0100-01-01"},
        {{1982, 1, 16}, "29.02.2024<<^", "2024-02-01"},  // what is shown is stepped
        {{1982, 1, 16}, "3^", "1982-01-04"},    // a part being typed is taken first
    };
    for (const TCase& C : Cases) {
        TDateField Field(Russian, C.Held, ThisYear);
        Type(Field, C.Keys);
        EXPECT_EQ(Show(Field.Held()), C.Committed) << Show(C.Held) << " \"" << C.Keys << '"';
        EXPECT_FALSE(Field.IsEditing());
    }
}

TEST(DateField, CommitSettlesAnImpossibleDateInOneVisibleWay)
{
    struct TCase {
        const TDateFieldFormat* Format;
        TCalendarDate Held;
        std::string_view Keys;
        const char* Committed;
    };
    const TCase Cases[] = {
        {&Russian, {1982, 1, 16}, "31.02.2003", "2003-02-28"},  // the day to the month's last
        {&Russian, {1982, 1, 16}, "29.02.2023", "2023-02-28"},
        {&Russian, {1982, 1, 16}, "31.04.2001", "2001-04-30"},
        {&Russian, {1982, 1, 16}, "00.00.2001", "2001-01-01"},  // a part below its range to its first
        {&Russian, {1982, 1, 16}, "1.1.0000", "0100-01-01"},    // a year to the nearest end of the range
        {&Russian, {1982, 1, 31}, ">2", "1982-02-28"},         // the held 31st meets a typed February
        {&Russian, {1982, 1, 16}, "3", "1982-01-03"},          // a part left at one digit is that number
        {&Russian, {1982, 1, 16}, "1.2.3", "2003-02-01"},      // a one-digit year as in free text
        {&Russian, {1982, 1, 16}, "]99", "1999-01-16"},
        {&Russian, {1982, 1, 16}, "]999", "0999-01-16"},
        {&Russian, {1982, 1, 16}, "", "1982-01-16"},
        {&American, {1982, 1, 16}, "2/31/2003", "2003-02-28"},
        {&American, {1982, 1, 16}, "2/30/2024", "2024-02-29"},
    };
    for (const TCase& C : Cases) {
        TDateField Field(*C.Format, C.Held, ThisYear);
        Type(Field, C.Keys);
        const std::string Committed = Show(Field.Commit());
        EXPECT_EQ(Committed, C.Committed) << Show(C.Held) << " \"" << C.Keys << '"';
        // The field then shows the date it holds, nothing typed left over.
        EXPECT_EQ(EncodeUtf8(Field.Text()), Written(*C.Format, Field.Held()));
        EXPECT_FALSE(Field.IsEditing());
    }
}

TEST(DateField, MonthNamesAreChosenByDigitsOrByTheirBeginning)
{
    struct TCase {
        std::string_view Keys;
        const char* Shown;
        const char* Committed;
    };
    const TCase Cases[] = {
        {"21 4", "21 Apr [1982]", "1982-04-21"},    // the digits that the C locale's field would not take
        {"21 4 1990", "21 Apr [1990]", "1990-04-21"},
        {"21 1", "21 [1] 1982", "1982-01-21"},       // 10, 11 and 12 still to come
        {"21 12", "21 Dec [1982]", "1982-12-21"},
        {"21 1 ", "21 Jan [1982]", "1982-01-21"},
        {"21 J", "21 [Jan] 1982", "1982-01-21"},     // Jan, Jun, Jul
        {"21 Ju", "21 [Jun] 1982", "1982-06-21"},
        {"21 jul", "21 Jul [1982]", "1982-07-21"},   // only one month begins so
        {"21 d", "21 Dec [1982]", "1982-12-21"},
        {"21 Mx", "21 [Mar] 1982", "1982-03-21"},    // a letter no name goes on with is not taken
        {"21 ma", "21 [Mar] 1982", "1982-03-21"},
        {"21 may", "21 May [1982]", "1982-05-21"},
        {"21 jus", "21 Sep [1982]", "1982-09-21"},   // a fresh beginning
        {"21 a#", "21 [Jan] 1982", "1982-01-21"},
    };
    for (const TCase& C : Cases) {
        TDateField Field(CLocale, {1982, 1, 16}, ThisYear);
        Type(Field, C.Keys);
        EXPECT_EQ(Shown(Field), C.Shown) << '"' << C.Keys << '"';
        EXPECT_EQ(Show(Field.Commit()), C.Committed) << '"' << C.Keys << '"';
    }

    // Free text in the field's own words reads as numbers.
    EXPECT_EQ(MonthNamesAsNumbers("22 Dec 2026", CLocale), "22 12 2026");
    EXPECT_EQ(MonthNamesAsNumbers(" 1 may 2003 10:00 PM", CLocale), " 1 5 2003 10:00 PM");
    EXPECT_EQ(MonthNamesAsNumbers("22 Decx 2026", CLocale), "22 Decx 2026");
    EXPECT_EQ(MonthNamesAsNumbers("22.12.2026", Russian), "22.12.2026");
}

TEST(DateField, AMonthSpeltOutSetsTheMonthAlsoWhereThePatternShowsItsNumber)
{
    const TDateFieldFormat RussianNamed = DateFieldFormat("dd.MM.yyyy", RussianMonths, RussianLongMonths);
    const TDateFieldFormat AmericanNamed = DateFieldFormat("M/d/yyyy", EnglishMonths, EnglishLongMonths);
    // The C locale's short pattern where it shows the month as digits.
    const TDateFieldFormat CNumeric = DateFieldFormat("d MM yyyy", EnglishMonths, EnglishLongMonths);
    struct TCase {
        const TDateFieldFormat* Format;
        std::string_view Keys;
        bool AllTaken;
        const char* Shown;
        const char* Committed;
    };
    const TCase Cases[] = {
        // As people write the date: the name in full, or short with its full stop.
        {&RussianNamed, "21 апреля 1990", true, "21.04.[1990]", "1990-04-21"},
        {&RussianNamed, "21 апр. 1990", true, "21.04.[1990]", "1990-04-21"},
        {&RussianNamed, "1 МАЯ 2003", true, "01.05.[2003]", "2003-05-01"},
        {&AmericanNamed, "April 21, 1990", true, "4/21/[1990]", "1990-04-21"},
        {&AmericanNamed, "dec 1 2003", true, "12/1/[2003]", "2003-12-01"},
        {&CNumeric, "21 Apr 1990", true, "21 04 [1990]", "1990-04-21"},
        {&CNumeric, "21 April 1990", true, "21 04 [1990]", "1990-04-21"},
        {&CNumeric, "21 4 1990", true, "21 04 [1990]", "1990-04-21"},
        // A beginning that several months share shows the first of them as its number.
        {&RussianNamed, "21 м", true, "21.[03].1982", "1982-03-21"},
        {&RussianNamed, "21 ию", true, "21.[06].1982", "1982-06-21"},
        {&RussianNamed, "21 июл", true, "21.07.[1982]", "1982-07-21"},
        // Letters are the month's only: not the day's or the year's, nor a name no month has.
        {&RussianNamed, "апр", false, "[16].01.1982", "1982-01-16"},
        {&RussianNamed, "21.04.x", false, "21.04.[1982]", "1982-04-21"},
        {&RussianNamed, "21 x", false, "21.[01].1982", "1982-01-21"},
        {&RussianNamed, "21 Apr", false, "21.[01].1982", "1982-01-21"},  // the locale's own names
        {&CNumeric, "21 Aprx", false, "21 04 [1982]", "1982-04-21"},
    };
    for (const TCase& C : Cases) {
        TDateField Field(*C.Format, {1982, 1, 16}, ThisYear);
        EXPECT_EQ(Type(Field, C.Keys), C.AllTaken) << C.Format->Pattern() << " \"" << C.Keys << '"';
        EXPECT_EQ(Shown(Field), C.Shown) << C.Format->Pattern() << " \"" << C.Keys << '"';
        EXPECT_EQ(Show(Field.Commit()), C.Committed) << C.Format->Pattern() << " \"" << C.Keys << '"';
    }
}

TEST(DateField, AnyKeysLeaveAPartSelectedAndCommitADateOfTheRange)
{
    // Keys in any order, over the held dates at the clamps: the selection
    // always lies on a part, and a commit always gives a date that exists.
    std::mt19937 Random(20240229);
    constexpr std::string_view Keys = "0123456789./ -<>^_[]#~JanFebMayDecxz";
    std::uniform_int_distribution<std::size_t> Key(0, Keys.size() - 1);
    std::uniform_int_distribution<int> Length(0, 24);
    for (int Run = 0; Run < 20000; ++Run) {
        const TFormatCase& F = Formats[Run % std::size(Formats)];
        const TCalendarDate Held = HeldDates[Run / std::size(Formats) % std::size(HeldDates)];
        TDateField Field(*F.Format, Held, ThisYear);
        std::string Typed;
        for (int I = Length(Random); I > 0; --I)
            Typed += Keys[Key(Random)];
        Type(Field, Typed);
        const auto Text = Field.Text();
        ASSERT_GT(Field.SelectionLength(), 0) << F.Name << " \"" << Typed << '"';
        ASSERT_LE(Field.SelectionStart() + Field.SelectionLength(), static_cast<int>(Text.size()));
        const TCalendarDate Date = Field.Commit();
        ASSERT_TRUE(IsValidDate(Date.Year, Date.Month, Date.Day) && Date.Year >= 100)
            << F.Name << " \"" << Typed << "\" commits " << Show(Date);
        ASSERT_EQ(EncodeUtf8(Field.Text()), Written(*F.Format, Date)) << F.Name << " \"" << Typed << '"';
    }
}

TEST(DateFieldFormat, ReadsTheShortPatternsThatQtGives)
{
    struct TCase {
        std::string_view Pattern;
        const char* Shown;     // 16 January 1982 in it
        const char* Rebuilt;
    };
    const TCase Cases[] = {
        {"dd.MM.yyyy", "16.01.1982", "dd.MM.yyyy"},
        {"M/d/yyyy", "1/16/1982", "M/d/yyyy"},
        {"dd MMM yyyy", "16 Jan 1982", "dd MMM yyyy"},
        {"d MMMM yyyy", "16 Jan 1982", "d MMM yyyy"},
        {"yyyy-MM-dd", "1982-01-16", "yyyy-MM-dd"},
        {"yyyy. MM. dd.", "1982. 01. 16.", "yyyy. MM. dd."},
        {"d'de' MM yyyy", "16de 01 1982", "d'de' MM yyyy"},
        {"dd/MM/yyyy''", "16/01/1982'", "dd/MM/yyyy''"},
        // A weekday or a part twice: the numbers in the pattern's order instead.
        {"ddd, d.M.yyyy", "16,01,1982", "dd,MM,yyyy"},
        {"M/d/yyyy M", "01/16/1982", "MM/dd/yyyy"},
        {"", "01/16/1982", "MM/dd/yyyy"},
    };
    for (const TCase& C : Cases) {
        const TDateFieldFormat Format = DateFieldFormat(C.Pattern, EnglishMonths);
        EXPECT_EQ(EncodeUtf8(TDateField(Format, {1982, 1, 16}, ThisYear).Text()), C.Shown) << C.Pattern;
        EXPECT_EQ(Format.Pattern(), C.Rebuilt) << C.Pattern;
    }
    EXPECT_TRUE(Russian.IsSeparator(U'.'));
    EXPECT_TRUE(Russian.IsSeparator(U'/'));     // whatever the locale writes
    EXPECT_FALSE(Russian.IsSeparator(U':'));
    EXPECT_TRUE(CLocale.IsSeparator(U'\u00A0'));  // any blank for a blank
    EXPECT_FALSE(CLocale.IsSeparator(U'J'));
}
