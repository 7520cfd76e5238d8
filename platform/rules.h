#pragma once
// Rules of the window library that need no toolkit, so they can be tested alone.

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

// A short date pattern in Qt's notation with its year widened to four digits
// ("M/d/yy" -> "M/d/yyyy"); other patterns are returned unchanged.
std::string FourDigitYearPattern(std::string_view Pattern);
