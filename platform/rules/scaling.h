#pragma once
// The arithmetic of scaling the window: rounding as the design's platform
// rounds, the font height at another resolution, and the scale factors that
// Qt's variables ask for.

#include <cstddef>
#include <string_view>

// Value * Numerator / Denominator rounded to the nearest integer, halves away from zero.
int MulDiv(int Value, int Numerator, int Denominator) noexcept;

// The window font's height (negative: character height in pixels) at a screen
// resolution other than the one it was designed at, rounded as MulDiv does.
int ScaledFontHeight(int DesignHeight, int DesignPixelsPerInch, int ScreenPixelsPerInch) noexcept;

// A scale factor as Qt reads it, whatever the locale: a positive number
// written with a full stop ("1.5"); 1 for anything else.
double ScaleFactorValue(std::string_view Text) noexcept;

// The scale factor that a QT_SCREEN_SCALE_FACTORS value ("1.5", "2;1",
// "HDMI-1=2;eDP-1=1.25") gives the screen of that name at that place in the
// list of screens: the first entry that names it, or that stands at its place
// without a name; 1 if none does or its factor is no scale factor.
double ScreenScaleFactor(std::string_view Factors, std::string_view ScreenName, std::size_t ScreenIndex);
