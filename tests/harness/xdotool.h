#pragma once
// Input as a user gives it, through xdotool (XTEST): the events reach whichever
// window is under the pointer or holds the keyboard focus. Each call returns
// once the X server has taken the events in, and throws std::runtime_error if xdotool is
// missing, fails or hangs. Keys by their names are keyboard.h's.

#include <string>
#include <vector>

namespace e2e {

// Runs one xdotool command line (commands may be chained) on display.
void runXdotool(const std::string& display, const std::vector<std::string>& arguments);

// A click at root coordinates x, y: button 1 is the left button, 4 and 5 turn
// the wheel up and down by one notch.
void click(const std::string& display, int x, int y, int button = 1);
// Types text with the keyboard, character by character.
void typeText(const std::string& display, const std::string& text);

}
