// Rounding, the scaled font height, and the scale factors of Qt's variables.

#include "scaling.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <system_error>

// Integer scaling and the reading of scale factors, without state between calls. MulDiv widens to
// 64 bits before multiplying, so the product cannot overflow, and needs a Denominator other than
// 0. ScaledFontHeight relies on it to keep a negative height negative: -11 from 96 to 144 gives
// -17. ScreenScaleFactor walks the entries and has ScaleFactorValue read the one that fits.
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
    return Error == std::errc() && End == Text.data() + Text.size() && Value > 0 ? Value : 1;
}

double ScreenScaleFactor(std::string_view Factors, std::string_view ScreenName, std::size_t ScreenIndex)
{
    std::size_t Index = 0;
    for (std::size_t Start = 0; Start <= Factors.size(); ++Index) {
        // The last entry has no ";" after it, so End becomes the text's size and Start then passes
        // it, which ends the loop.
        const std::size_t End = std::min(Factors.find(';', Start), Factors.size());
        const std::string_view Entry = Factors.substr(Start, End - Start);
        Start = End + 1;
        const std::size_t Equals = Entry.find('=');
        const bool Named = Equals != std::string_view::npos;
        if (Named ? Entry.substr(0, Equals) != ScreenName : Index != ScreenIndex)
            continue;
        // The first fitting entry decides, even when its factor is unreadable and gives 1.
        return ScaleFactorValue(Named ? Entry.substr(Equals + 1) : Entry);
    }
    return 1;
}
