#pragma once
// Rules of the window library that need no toolkit, so they can be tested alone.

#include <cstddef>
#include <string>
#include <string_view>

// The application title: the executable's file name without its folder, cut at
// its first ".", every character after the first in lower case ("MY.TOOL.EXE" -> "My").
std::string ApplicationTitle(std::string_view ExecutablePath);

// The text of the error box: the message with "." appended when it is not empty
// and its last character sorts after "." ("abc" -> "abc.", "abc." and "abc!" unchanged).
std::string ErrorBoxText(std::string_view Message);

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

// A short date pattern in Qt's notation with its year widened to four digits
// ("M/d/yy" -> "M/d/yyyy"); other patterns are returned unchanged.
std::string FourDigitYearPattern(std::string_view Pattern);
