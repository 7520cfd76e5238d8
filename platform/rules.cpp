/*
 * Small string and integer rules that share no state: ScaledFontHeight is MulDiv with its
 * arguments reordered, and the others stand alone.
 */
#include "rules.h"

#include <cstdint>
#include <cstdlib>

std::string ApplicationTitle(std::string_view ExecutablePath)
{
    const auto Slash = ExecutablePath.find_last_of('/');
    std::string_view Name = Slash == std::string_view::npos ? ExecutablePath : ExecutablePath.substr(Slash + 1);
    // Without a dot, find gives npos and the whole name stays; a name that begins with a dot
    // leaves an empty title.
    Name = Name.substr(0, Name.find('.'));
    std::string Title(Name);
    // Only ASCII letters change case: a UTF-8 name keeps its other characters as they are.
    for (std::size_t I = 1; I < Title.size(); ++I) {
        if (Title[I] >= 'A' && Title[I] <= 'Z')
            Title[I] = static_cast<char>(Title[I] - 'A' + 'a');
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

int MulDiv(int Value, int Numerator, int Denominator) noexcept
{
    // The product of two ints fits in 64 bits. Rounding is done on magnitudes and the sign put
    // back last: -7 * 1 / 2 is (7 + 1) / 2 = 4, so -4. Denominator must not be zero.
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

std::string FourDigitYearPattern(std::string_view Pattern)
{
    std::string Result;
    bool Quoted = false;
    for (std::size_t I = 0; I < Pattern.size();) {
        const char C = Pattern[I];
        if (C == '\'') {
            // A doubled quote toggles twice and leaves the state as it was.
            Quoted = !Quoted;
            Result += C;
            ++I;
            continue;
        }
        // A run of any length becomes one "yyyy", so a four-digit year stays unchanged; a quoted y
        // is text and is copied.
        if (!Quoted && C == 'y') {
            std::size_t Run = 0;
            while (I + Run < Pattern.size() && Pattern[I + Run] == 'y')
                ++Run;
            Result += "yyyy";
            I += Run;
            continue;
        }
        Result += C;
        ++I;
    }
    return Result;
}
