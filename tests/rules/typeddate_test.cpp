#include "typeddate.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

using namespace std::string_view_literals;

namespace {

constexpr int ThisYear = 2025;

// Regional settings as the classic desktop systems give them; Russian and
// ISO-style settings there have no AM/PM texts.
const TFormatSettings Russian{doDMY, U'.', U':', "", ""};
const TFormatSettings American{doMDY, U'/', U':', "AM", "PM"};
const TFormatSettings Iso{doYMD, U'-', U':', "", ""};
// What Qt's C locale ("d MMM yyyy", "HH:mm:ss") comes to: fields apart by blanks.
const TFormatSettings CLocale{doDMY, U' ', U':', "AM", "PM"};

// The result as "yyyy-mm-dd hh:mm:ss.zzz", or "invalid".
std::string Show(const std::optional<TCalendarDateTime>& Result)
{
    if (!Result)
        return "invalid";
    const TCalendarDate& Date = Result->Date;
    const int Ms = Result->MsOfDay;
    char Text[64];
    std::snprintf(Text, sizeof Text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", Date.Year, Date.Month, Date.Day,
                  Ms / 3600000, Ms / 60000 % 60, Ms / 1000 % 60, Ms % 1000);
    return Text;
}

std::string Read(std::string_view Text, const TFormatSettings& Settings, int CurrentYear = ThisYear)
{
    return Show(StrToDateTime(Text, Settings, CurrentYear));
}

struct TCase {
    std::string_view Text;
    const char* Expected;
};

void ExpectAll(const TFormatSettings& Settings, std::initializer_list<TCase> Cases)
{
    for (const TCase& C : Cases)
        EXPECT_EQ(Read(C.Text, Settings), C.Expected) << '"' << C.Text << '"';
}

} // namespace

TEST(TypedDate, ReadsDayMonthYearInRussianSettings)
{
    ExpectAll(Russian, {
        {"21.04.2008 10:00", "2008-04-21 10:00:00.000"},
        {"1.2", "2025-02-01 00:00:00.000"},               // two numbers: day and month of this year
        {"1.2.03", "2003-02-01 00:00:00.000"},
        {"21.04.", "2025-04-21 00:00:00.000"},            // a closing separator as in "21.04."
        {"  21 . 04 . 2008  ", "2008-04-21 00:00:00.000"},
        {"21.04.2008\u00A010:00", "2008-04-21 10:00:00.000"},
        {"21.04.2008 10 PM", "2008-04-21 22:00:00.000"},   // plain AM/PM without regional texts
        {"29.02.2024", "2024-02-29 00:00:00.000"},
        {"29.02.2000", "2000-02-29 00:00:00.000"},
        {"29.02.2023", "invalid"},
        {"29.02.1900", "invalid"},                         // no leap day in a century year
        {"29.02", "invalid"},                              // 2025 has none either
        {"30.04.2008", "2008-04-30 00:00:00.000"},
        {"31.04.2008", "invalid"},
        {"0.1.2000", "invalid"},
        {"1.0.2000", "invalid"},
        {"1.13.2000", "invalid"},
        {"31.12.9999", "9999-12-31 00:00:00.000"},
        {"1.1.10000", "invalid"},
        {"1.1.0001", "0001-01-01 00:00:00.000"},
        {"1.2.0003", "0003-02-01 00:00:00.000"},           // four digits are read as written
        {"1.2.003", "0003-02-01 00:00:00.000"},
        {"1.1.0000", "invalid"},
        {"1.1.0", "2000-01-01 00:00:00.000"},              // one digit goes through the window
        {"abc", "invalid"},
        {"", "invalid"},
        {"   ", "invalid"},
        {"21", "invalid"},                                 // one number is no date and no time
        {"21.04.2008x", "invalid"},
        {"21.04.2008 10:00 x", "invalid"},
        {"21.04.2008 25:00", "invalid"},
        {"21.04.2008 10:60", "invalid"},
        {"21.04.2008 23:59:59.999", "2008-04-21 23:59:59.999"},
        {"21.04.200810:00", "invalid"},
        {"21/04/2008", "invalid"},
        {"21.04/2008", "invalid"},                         // mixed separators
        {"21..04.2008", "invalid"},
        {".21.04.2008", "invalid"},
        {"21.04.2008.", "2008-04-21 00:00:00.000"},
        {"21.04.2008.10:00", "invalid"},                   // a closing separator needs a blank after it
        {"21.04\t.2008", "invalid"},                       // a tab is no blank
        {"21.04.2008\n", "invalid"},
        {"21\0.04.2008"sv, "invalid"},
        {"10:00", "1899-12-30 10:00:00.000"},              // a time alone
        {"\u0662\u0661.\u0660\u0664.\u0662\u0660\u0660\u0668", "2008-04-21 00:00:00.000"},  // Arabic-Indic digits
        {"\u06F2\u06F1.04.2008", "2008-04-21 00:00:00.000"},  // Persian digits, mixed with ASCII
        {"\u0662\u0661\u0660\u0664\u0660.1.2000", "invalid"},  // five digits, whatever script
        {"\uFF12\uFF11.\uFF10\uFF14.2008", "invalid"},     // fullwidth digits
    });
}

TEST(TypedDate, ReadsMonthDayYearInAmericanSettings)
{
    ExpectAll(American, {
        {"4/21/2008 10:00 PM", "2008-04-21 22:00:00.000"},
        {"4/21/2008 10:00pm", "2008-04-21 22:00:00.000"},
        {"4/21/2008 12:00 AM", "2008-04-21 00:00:00.000"},
        {"4/21/2008 22:00", "2008-04-21 22:00:00.000"},     // a 24-hour time needs no designator
        {"4/21/2008 13:00 PM", "invalid"},
        {"2/1", "2025-02-01 00:00:00.000"},                 // month first
        {"4/21/08", "2008-04-21 00:00:00.000"},
        {"12/31/9999", "9999-12-31 00:00:00.000"},
        {"21/4/2008", "invalid"},
        {"4.21.2008", "invalid"},
        {"4/21/2008/", "2008-04-21 00:00:00.000"},
        {"10:30 AM", "1899-12-30 10:30:00.000"},
        {"PM", "invalid"},
    });
}

TEST(TypedDate, ReadsYearMonthDayInIsoSettings)
{
    ExpectAll(Iso, {
        {"2008-04-21", "2008-04-21 00:00:00.000"},
        {"2008-04-21 10:00", "2008-04-21 10:00:00.000"},
        {"04-21", "2025-04-21 00:00:00.000"},               // two numbers: month first
        {"21-04", "invalid"},
        {"08-04-21", "2008-04-21 00:00:00.000"},
        {"75-1-1", "1975-01-01 00:00:00.000"},
        {"0008-04-21", "0008-04-21 00:00:00.000"},
        {"10000-01-01", "invalid"},
        {"-2008-04-21", "invalid"},
        {"2008/04/21", "invalid"},
        {"2008-04-21T10:00", "invalid"},
    });
}

TEST(TypedDate, ReadsBlankSeparatedFieldsInTheCLocale)
{
    ExpectAll(CLocale, {
        {"21 4 2008", "2008-04-21 00:00:00.000"},
        {"21   4  2008 10:00", "2008-04-21 10:00:00.000"},
        {"21 4", "2025-04-21 00:00:00.000"},
        {"21 4 10:00", "2025-04-21 10:00:00.000"},          // the third number turns out to be the hour
        {"21 4 3 PM", "2025-04-21 15:00:00.000"},           // so does it before a designator
        {"21 Apr 2008", "invalid"},
        {"21.4.2008", "invalid"},
        {"10:00:15", "1899-12-30 10:00:15.000"},
        {"10 AM", "1899-12-30 10:00:00.000"},
    });
}

TEST(TypedDate, TwoDigitYearsLieFromFiftyYearsBackToFortyNineAhead)
{
    struct Case {
        int CurrentYear;
        std::string_view Text;
        const char* Expected;
    };
    const Case Cases[] = {
        {2025, "1.1.75", "1975-01-01 00:00:00.000"},        // the first year of the window
        {2025, "1.1.74", "2074-01-01 00:00:00.000"},        // its last
        {2025, "1.1.25", "2025-01-01 00:00:00.000"},
        {2025, "1.1.00", "2000-01-01 00:00:00.000"},
        {2000, "1.1.50", "1950-01-01 00:00:00.000"},
        {2000, "1.1.49", "2049-01-01 00:00:00.000"},
        {2000, "1.1.99", "1999-01-01 00:00:00.000"},
        {30, "1.1.79", "0079-01-01 00:00:00.000"},
        {30, "1.1.80", "invalid"},                          // would be the year -20
        {50, "1.1.00", "invalid"},                          // would be the year 0
        {50, "1.1.99", "0099-01-01 00:00:00.000"},
        {9990, "1.1.40", "9940-01-01 00:00:00.000"},
        {9990, "1.1.39", "invalid"},                        // would be 10039
        {2024, "29.02", "2024-02-29 00:00:00.000"},
        {2025, "1.1.075", "0075-01-01 00:00:00.000"},       // three digits are no two-digit year
    };
    for (const Case& C : Cases)
        EXPECT_EQ(Read(C.Text, Russian, C.CurrentYear), C.Expected) << C.Text << " in " << C.CurrentYear;
}

TEST(TypedDate, CurrentYearOutsideTheCalendarGivesNoDayAndMonthDate)
{
    for (const int Year : {INT_MIN, -1, 0, 10000, INT_MAX}) {
        EXPECT_EQ(Read("1.2", Russian, Year), "invalid") << Year;
        EXPECT_EQ(Read("1.2.2008", Russian, Year), "2008-02-01 00:00:00.000") << Year;
        EXPECT_EQ(Read("10:00", Russian, Year), "1899-12-30 10:00:00.000") << Year;
    }
    // The window of two-digit years is computed without overflow at the ends of int.
    struct Case {
        int CurrentYear;
        const char* Expected;
    };
    const Case Cases[] = {
        {INT_MIN, "invalid"},
        {INT_MAX, "invalid"},
        {10000, "9950-02-01 00:00:00.000"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(Read("1.2.50", Russian, C.CurrentYear), C.Expected) << C.CurrentYear;
}

TEST(TypedTime, ReadsHoursMinutesSecondsAndAFraction)
{
    ExpectAll(Russian, {
        {"10:00", "1899-12-30 10:00:00.000"},
        {" 10 : 05 ", "1899-12-30 10:05:00.000"},
        {"10:5", "1899-12-30 10:05:00.000"},
        {"0:00", "1899-12-30 00:00:00.000"},
        {"23:59:59.999", "1899-12-30 23:59:59.999"},
        {"10:00:30", "1899-12-30 10:00:30.000"},
        {"10:00:30.5", "1899-12-30 10:00:30.500"},          // a decimal fraction of a second
        {"10:00:30.05", "1899-12-30 10:00:30.050"},
        {"10:00:30.1234", "invalid"},
        {"10:00.5", "invalid"},                             // a fraction only after seconds
        {"24:00", "invalid"},
        {"10:60", "invalid"},
        {"10:00:60", "invalid"},
        {"100:00", "invalid"},
        {"10:000", "invalid"},
        {"10", "invalid"},                                  // a number alone is no time
        {"10:", "invalid"},
        {"10:00:", "invalid"},
        {":00", "invalid"},
        {"10:00 10:00", "invalid"},
        {"10.00", "invalid"},
    });
}

TEST(TypedTime, DesignatorBeforeOrAfterMakesItTwelveHour)
{
    ExpectAll(American, {
        {"10 AM", "1899-12-30 10:00:00.000"},
        {"10 am", "1899-12-30 10:00:00.000"},
        {"10 a", "1899-12-30 10:00:00.000"},
        {"10P", "1899-12-30 22:00:00.000"},
        {"12 AM", "1899-12-30 00:00:00.000"},
        {"12:30 AM", "1899-12-30 00:30:00.000"},
        {"12 PM", "1899-12-30 12:00:00.000"},
        {"11:59:59.999 PM", "1899-12-30 23:59:59.999"},
        {"AM 10:00", "1899-12-30 10:00:00.000"},
        {"pm 10:00", "1899-12-30 22:00:00.000"},
        {"0 AM", "invalid"},                                // 12-hour clock: 1 to 12
        {"0:30 AM", "invalid"},
        {"13 PM", "invalid"},
        {"AM 10:00 PM", "invalid"},
        {"10 AM PM", "invalid"},
        {"10:00 AMx", "invalid"},
        {"10 Apple", "invalid"},
    });
}

TEST(TypedTime, RegionalDesignatorsAreRecognised)
{
    struct Case {
        const char* AM;
        const char* PM;
        std::string_view Text;
        const char* Expected;
    };
    const Case Cases[] = {
        {"fm", "em", "10:00 em", "1899-12-30 22:00:00.000"},              // sv_SE
        {"a.m.", "p.m.", "10:00 P.M.", "1899-12-30 22:00:00.000"},        // en_CA, any ASCII case
        {"a.m.", "p.m.", "10:00 a.m.", "1899-12-30 10:00:00.000"},        // longest match beats "A"
        {"\uC624\uC804", "\uC624\uD6C4", "\uC624\uD6C4 10:30", "1899-12-30 22:30:00.000"},  // ko_KR, before
        {"\u0635", "\u0645", "10:00 \u0645", "1899-12-30 22:00:00.000"},   // ar_EG
        {"de.", "du.", "2:00 du.", "1899-12-30 14:00:00.000"},            // hu_HU
        {"de.", "du.", "2:00 PM", "1899-12-30 14:00:00.000"},             // plain texts stay valid
        {"", "", "2:00 PM", "1899-12-30 14:00:00.000"},
        {"fm", "em", "10:00 e", "invalid"},
    };
    for (const Case& C : Cases) {
        const TFormatSettings Settings{doDMY, U'.', U':', C.AM, C.PM};
        EXPECT_EQ(Read(C.Text, Settings), C.Expected) << C.Text;
    }
}

TEST(TypedDate, SeparatorsAreComparedAsWholeCodePoints)
{
    const TFormatSettings MiddleDot{doDMY, U'\u00B7', U'\u2236', "", ""};
    ExpectAll(MiddleDot, {
        {"21\u00B704\u00B72008 10\u223630", "2008-04-21 10:30:00.000"},
        {"21\u00B704", "2025-04-21 00:00:00.000"},
        {"21\xB7" "04", "invalid"},                         // the trailing byte alone
        {"21\xC2" "04", "invalid"},                         // the leading byte alone
        {"21\xC3\xB7" "04", "invalid"},                     // another character with the same trailing byte
        {"21.04", "invalid"},
    });
    ExpectAll(Russian, {
        {"21\xC0\xAE" "04", "invalid"},                     // an overlong "." is no "."
        {"21\xE2\x80" ".04", "invalid"},
        {"\xFF" "21.04.2008", "invalid"},
        {"21.04.2008 \xED\xA0\x80", "invalid"},             // an encoded surrogate
        {"21.04.2008 \xF4\x90\x80\x80", "invalid"},         // above U+10FFFF
        {"21.04.2008\xE2\x80", "invalid"},                  // cut off at the end
        {"21\U0001F4C5" "04", "invalid"},
    });
}

TEST(TypedDate, LongTextsAreReadToTheEnd)
{
    const std::string Blanks(100000, ' ');
    std::string Repeated;
    for (int I = 0; I < 50000; ++I)
        Repeated += "1.";
    struct Case {
        std::string Text;
        const TFormatSettings& Settings;
        const char* Expected;
    };
    const Case Cases[] = {
        {Blanks + "21.04.2008", Russian, "2008-04-21 00:00:00.000"},
        {"21.04.2008 10:00" + Blanks, Russian, "2008-04-21 10:00:00.000"},
        {"21.04.2008" + Blanks + "10:00", Russian, "2008-04-21 10:00:00.000"},
        {Blanks, Russian, "invalid"},
        {"21.04.2008" + Blanks + "x", Russian, "invalid"},
        {Repeated, Russian, "invalid"},
        {std::string(100000, '.'), Russian, "invalid"},
        {std::string(100000, 'A'), American, "invalid"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(Read(C.Text, C.Settings), C.Expected) << C.Text.substr(0, 20) << "... (" << C.Text.size() << " bytes)";
}

TEST(TypedDate, HugeNumbersAreNoNumbers)
{
    const std::string Digits(100000, '9');
    ExpectAll(Russian, {
        {"99999999999999999999.1.2000", "invalid"},
        {"1.99999999999999999999.2000", "invalid"},
        {"1.1.99999999999999999999", "invalid"},
        {"1.1.02008", "invalid"},                           // five digits even with a leading zero
        {"1.1.2000 99999999999:00", "invalid"},
        {"10:00:00.99999999999", "invalid"},
        {Digits, "invalid"},
        {"1.2." + Digits, "invalid"},
        {Digits + ":00", "invalid"},
    });
}

TEST(FormatSettingsFromPatterns, ReadsTheShortPatternsThatQtGives)
{
    struct Case {
        const char* Locale;
        std::string_view Date, Time;
        TDateOrder Order;
        char32_t DateSeparator, TimeSeparator;
    };
    // Patterns exactly as Qt 6.4 returns them for QLocale::ShortFormat.
    const Case Cases[] = {
        {"C", "d MMM yyyy", "HH:mm:ss", doDMY, U' ', U':'},
        {"ru_RU", "dd.MM.yyyy", "HH:mm", doDMY, U'.', U':'},
        {"en_US", "M/d/yy", "h:mm AP", doMDY, U'/', U':'},
        {"de_DE", "dd.MM.yy", "HH:mm", doDMY, U'.', U':'},
        {"sv_SE", "yyyy-MM-dd", "HH:mm", doYMD, U'-', U':'},
        {"en_CA", "yyyy-MM-dd", "h:mm AP", doYMD, U'-', U':'},
        {"ar_EG", "d\u200F/M\u200F/yyyy", "h:mm AP", doDMY, U'/', U':'},  // right-to-left marks skipped
        {"ko_KR", "yy. M. d.", "AP h:mm", doYMD, U'.', U':'},              // the blank only sets off AM/PM
        {"bg_BG", "d.MM.yy '\u0433'.", "H:mm '\u0447'.", doDMY, U'.', U':'},
        {"fr_CA", "yyyy-MM-dd", "HH 'h' mm", doYMD, U'-', U' '},           // the quoted h is no separator
        {"fa_IR", "yyyy/M/d", "H:mm", doYMD, U'/', U':'},
        {"-", "'y.'d/M/yy", "'h:'HH.mm", doDMY, U'/', U'.'},               // quoted letters count for nothing
        {"-", "", "", doMDY, U'/', U':'},                                   // nothing to go by
        {"-", "yyyyMMdd", "HHmm", doYMD, U'/', U':'},
        {"-", "dd\xFF.MM.yyyy", "HH\xC3:mm", doDMY, U'.', U':'},            // broken bytes are passed over
    };
    for (const Case& C : Cases) {
        const TFormatSettings S = FormatSettingsFromPatterns(C.Date, C.Time, "x", "y");
        EXPECT_EQ(S.DateOrder, C.Order) << C.Locale;
        EXPECT_EQ(S.DateSeparator, C.DateSeparator) << C.Locale;
        EXPECT_EQ(S.TimeSeparator, C.TimeSeparator) << C.Locale;
        EXPECT_EQ(S.TimeAMString, "x") << C.Locale;
        EXPECT_EQ(S.TimePMString, "y") << C.Locale;
    }
}

TEST(FormatSettingsFromPatterns, ArabicSettingsReadTheirOwnDigitsAroundDirectionMarks)
{
    const TFormatSettings Arabic =
        FormatSettingsFromPatterns("d\u200F/M\u200F/yyyy", "h:mm AP", "\u0635", "\u0645");
    ExpectAll(Arabic, {
        {"21/4/2008", "2008-04-21 00:00:00.000"},
        {"21\u200F/4\u200F/2008", "2008-04-21 00:00:00.000"},   // as the field shows the date
        {"21/4/2008 10:00 \u0645", "2008-04-21 22:00:00.000"},
        {"\u0662\u0661\u200F/\u0664\u200F/\u0662\u0660\u0660\u0668", "2008-04-21 00:00:00.000"},  // as the field shows it
    });
}

TEST(InvalidDateTimeMessage, QuotesTheTextLiterally)
{
    struct Case {
        std::string_view Text;
        std::string_view Message;
    };
    const Case Cases[] = {
        {"abc", "'abc' is not a valid date and time"},
        {"%s %n", "'%s %n' is not a valid date and time"},   // no format string
        {"", "'' is not a valid date and time"},
        {"'\u0434\u0430\u0442\u0430'", "''\u0434\u0430\u0442\u0430'' is not a valid date and time"},
        {"a\0b"sv, "'a\0b' is not a valid date and time"sv},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(InvalidDateTimeMessage(C.Text), C.Message) << C.Text;
}

TEST(FourDigitYearPattern, WidensEveryYearFieldButLeavesQuotedText)
{
    struct Case {
        const char* Pattern;
        const char* Widened;
    };
    const Case Cases[] = {
        {"M/d/yy", "M/d/yyyy"},
        {"dd.MM.yyyy", "dd.MM.yyyy"},
        {"d/M/y", "d/M/yyyy"},
        {"yy-MM-dd 'yy'", "yyyy-MM-dd 'yy'"},   // the quoted yy is text
        {"yy 'o''clock y' yy''y", "yyyy 'o''clock y' yyyy''yyyy"},   // '' is one quote, in quotes or not
        {"y\xFF\xC0\xAEyy", "yyyy\xFF\xC0\xAEyyyy"},   // bytes that are no UTF-8 stay as they are
    };
    for (const Case& C : Cases)
        EXPECT_EQ(FourDigitYearPattern(C.Pattern), C.Widened) << C.Pattern;
}
