#pragma once
// Reading a date and time that the user typed, under regional settings that are
// passed in rather than taken from the system, so any locale and any "today"
// can be tried.

#include "datetime.h"
#include "utf8.h"

#include <optional>
#include <string>
#include <string_view>

enum TDateOrder { doDMY, doMDY, doYMD };

// What counts as a blank between the parts of a typed date: spaces, the
// no-break spaces that locales use in their formats, and the invisible marks
// that locales put around separators to fix the text's direction.
bool IsBlank(char32_t C) noexcept;

struct TFormatSettings {
    TDateOrder DateOrder = doMDY;
    char32_t DateSeparator = U'/';
    char32_t TimeSeparator = U':';
    std::string TimeAMString = "AM";   // UTF-8, may be empty
    std::string TimePMString = "PM";
};

// What a code point of a Qt date or time pattern is there: a quote mark that
// opens or closes quoted text, literal text (quoted, or '' for one quote,
// reported at its second mark), a character outside quotes (a pattern letter
// or a literal), or a byte that is no well-formed UTF-8.
enum TPatternRole { prQuote, prQuoted, prPlain, prBroken };

// Calls Each(C, Role, Pos) for every code point C of Pattern (UTF-8) in turn;
// Pos is where its bytes begin. A broken byte comes alone, as U+FFFD.
template <class TEach>
void ScanPattern(std::string_view Pattern, TEach&& Each)
{
    bool Quoted = false;
    for (std::size_t Pos = 0; Pos < Pattern.size();) {
        const TCodePoint C = DecodeUtf8At(Pattern, Pos);
        if (C.Length == 0) {
            Each(U'\uFFFD', prBroken, Pos);
            ++Pos;
        } else if (C.Value == U'\'' && Pos + 1 < Pattern.size() && Pattern[Pos + 1] == '\'') {
            Each(U'\'', prQuote, Pos);
            Each(U'\'', prQuoted, Pos + 1);
            Pos += 2;
        } else {
            if (C.Value == U'\'')
                Quoted = !Quoted;
            Each(C.Value, C.Value == U'\'' ? prQuote : Quoted ? prQuoted : prPlain, Pos);
            Pos += C.Length;
        }
    }
}

// Regional settings from a locale's short date and time patterns in Qt's
// notation and its AM/PM texts, e.g. ("dd.MM.yyyy", "HH:mm", "", "").
// The order follows the first of d, M, y; each separator is the pattern's first
// character outside quotes that is no ASCII letter, digit, direction mark or
// blank, else its first blank, else "/" and ":"; the AM/PM texts are taken as given.
TFormatSettings FormatSettingsFromPatterns(std::string_view ShortDateFormat, std::string_view ShortTimeFormat,
                                           std::string_view AMDesignator, std::string_view PMDesignator);

// Text typed by the user (UTF-8, any bytes) as a valid date with an optional time
// after it, or else as a time alone on 30 December 1899; nothing when it is neither.
// CurrentYear supplies the year of a day-and-month date and centres the window
// of two-digit years. Runs in time linear in the length of Text.
std::optional<TCalendarDateTime> StrToDateTime(std::string_view Text, const TFormatSettings& Settings,
                                               int CurrentYear) noexcept;

// The year that a typed year of Digits digits stands for: one or two digits
// within the hundred years from CurrentYear - 50 on, more digits as written.
long long TypedYear(int Value, int Digits, int CurrentYear) noexcept;

// The rejection message with the typed text inserted as data:
// "'" + Text + "' is not a valid date and time".
std::string InvalidDateTimeMessage(std::string_view Text);

// A short date pattern in Qt's notation with its year widened to four digits
// ("M/d/yy" -> "M/d/yyyy"); other patterns are returned unchanged.
std::string FourDigitYearPattern(std::string_view Pattern);
