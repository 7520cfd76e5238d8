#pragma once
// The program's own texts that follow a rule: its title, taken from the
// executable's name, and the text of its error box.

#include <string>
#include <string_view>

// The application title: the executable's file name without its folder, cut at
// its first ".", every character after the first in lower case ("MY.TOOL.EXE" -> "My").
std::string ApplicationTitle(std::string_view ExecutablePath);

// The text of the error box: the message with "." appended when it is not empty
// and its last character sorts after "." ("abc" -> "abc.", "abc." and "abc!" unchanged).
std::string ErrorBoxText(std::string_view Message);
