// The toolkit-free rules: the title, the error box's text, rounding, scaling and the year pattern.

#include "rules.h"

#include "typeddate.h"
#include "utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>

// Each function computes its result from its arguments alone, with no shared state, so calls may
// come in any order. ScaledFontHeight rounds through MulDiv, and ScreenScaleFactor picks one entry
// of a list and leaves its number to ScaleFactorValue. FourDigitYearPattern rebuilds a date
// pattern from the role that ScanPattern reports for each character.
std::string ApplicationTitle(std::string_view ExecutablePath)
{
    const auto Slash = ExecutablePath.find_last_of('/');
    std::string_view Name = Slash == std::string_view::npos ? ExecutablePath : ExecutablePath.substr(Slash + 1);
    // Without a "." find gives npos and substr keeps the whole name; a name that begins with "."
    // gives an empty title.
    Name = Name.substr(0, Name.find('.'));
    std::string Title(Name);
    for (std::size_t I = 1; I < Title.size(); ++I) {
        Title[I] = AsciiLower(Title[I]);
    }
    return Title;
}

std::string ErrorBoxText(std::string_view Message)
{
    std::string Text(Message);
    // Compared as unsigned bytes: a message ending in a non-ASCII letter gets its full stop too.
    if (!Text.empty() && static_cast<unsigned char>(Text.back()) > static_cast<unsigned char>('.'))
        Text += '.';
    return Text;
}

// Rounds the magnitude and puts the sign back last, so -5 * 1 / 2 becomes (5 + 1) / 2 = 3, then
// -3. Denominator must not be 0.
int MulDiv(int Value, int Numerator, int Denominator) noexcept
{
    const std::int64_t Product = std::int64_t{Value} * Numerator;
    const std::int64_t Half = std::llabs(Denominator) / 2;
    const bool Negative = (Product < 0) != (Denominator < 0);
    const std::int64_t Magnitude = (std::llabs(Product) + Half) / std::llabs(Denominator);
    return static_cast<int>(Negative ? -Magnitude : Magnitude);
}

int ScaledFontHeight(int DesignHeight, int DesignPixelsPerInch, int ScreenPixelsPerInch) noexcept
{
    return MulDiv(DesignHeight, ScreenPixelsPerInch, DesignPixelsPerInch);
}

double ScaleFactorValue(std::string_view Text) noexcept
{
    double Value = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // The number must reach the end of the text: "1.5x" gives 1, as do "0" and an empty text.
    return Error == std::errc() && End == Text.data() + Text.size() && Value > 0 ? Value : 1;
}

double ScreenScaleFactor(std::string_view Factors, std::string_view ScreenName, std::size_t ScreenIndex)
{
    std::size_t Index = 0;
    for (std::size_t Start = 0; Start <= Factors.size(); ++Index) {
        const std::size_t End = std::min(Factors.find(';', Start), Factors.size());
        const std::string_view Entry = Factors.substr(Start, End - Start);
        Start = End + 1;
        const std::size_t Equals = Entry.find('=');
        const bool Named = Equals != std::string_view::npos;
        // Named entries count towards Index too: in "HDMI-1=2;1.5" the 1.5 belongs to the screen
        // at index 1.
        if (Named ? Entry.substr(0, Equals) != ScreenName : Index != ScreenIndex)
            continue;
        return ScaleFactorValue(Named ? Entry.substr(Equals + 1) : Entry);
    }
    return 1;
}

std::string FourDigitYearPattern(std::string_view Pattern)
{
    std::string Result;
    std::size_t Copied = 0;   // Pattern's bytes before this are in Result, or replaced by a year
    bool InYears = false;
    // A run of plain y's gives one "yyyy" at its first y; the later ones only move Copied on. For
    // "M/d/yy" that appends "M/d/" and "yyyy", and nothing is left for the tail. A quoted y is not
    // plain, so it is copied as it stands.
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
