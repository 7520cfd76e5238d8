#pragma once
// What the window has to show, written down on its own rather than taken from
// the program: the client-area rectangles of the controls and the colour of
// every bar segment. Rectangles are in client coordinates.

#include "image.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace oracle {

constexpr e2e::Rgb rgb(std::uint32_t hex)
{
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex)};
}

inline constexpr std::string_view kTitle = "Расчитайте свои биоритмы";
// The application title, caption of the error box and class of the windows:
// the executable's name "biorhythms", its first character as it is and the
// rest in lower case.
inline constexpr std::string_view kApplicationTitle = "biorhythms";

// The client area on the root window, at 96 dpi without a window manager;
// under one, the frame around it stands there instead.
inline constexpr e2e::Rect kClientArea{209, 339, 440, 290};

inline constexpr e2e::Rect kBirthCaption{8, 16, 166, 13};   // Label2
inline constexpr e2e::Rect kTargetCaption{208, 16, 214, 13}; // Label9
inline constexpr e2e::Rect kBirthPicker{8, 32, 186, 21};     // DateTimePicker1
inline constexpr e2e::Rect kTargetPicker{208, 32, 186, 21};  // DateTimePicker2
inline constexpr e2e::Rect kCalculateButton{344, 184, 75, 25}; // Button1 "Расчитать"
inline constexpr e2e::Rect kExitButton{344, 216, 75, 25};      // Button2 "Выход"

// Where a user clicks, in client coordinates: a button's centre; a picker's
// first section (the day under day.month.year settings), and further right
// its date text, where a click gives the picker the focus.
constexpr e2e::Point centreOf(const e2e::Rect& control)
{
    return {control.x + control.width / 2, control.y + control.height / 2};
}
inline constexpr e2e::Point kBirthDay{kBirthPicker.x + 6, kBirthPicker.y + kBirthPicker.height / 2};
inline constexpr e2e::Point kTargetDateText{kTargetPicker.x + 20, kTargetPicker.y + kTargetPicker.height / 2};

// Empty at start and under every result: a pixel of plain window background.
inline constexpr int kBackgroundX = 430;
inline constexpr int kBackgroundY = 280;

// Everything a calculation changes, and nothing else: the day count, the three
// cycle texts and the three bars with their "0" marks. Pickers end above it,
// the buttons start to its right.
inline constexpr e2e::Rect kResultArea{0, 60, 340, 164};

// Where each result text begins: the first letters of its text at least.
inline constexpr std::array<e2e::Rect, 4> kResultTextStarts{{
    {60, 64, 30, 13}, // Label1, day count
    {72, 88, 30, 13}, // Label4, physical
    {64, 136, 30, 13}, // Label3, emotional
    {56, 184, 30, 13}, // Label5, intellectual
}};

struct ZeroMark {
    std::string_view name;
    e2e::Rect rect;
};

inline constexpr std::array<ZeroMark, 3> kZeroMarks{{
    {"Label6", {136, 108, 6, 13}},
    {"Label7", {136, 156, 6, 13}},
    {"Label8", {136, 204, 6, 13}},
}};

struct Segment {
    std::string_view name;
    e2e::Rect rect;
    e2e::Rgb colour;
};

// All sixty segments; both segments of a pair share a colour, darkest next to
// the "0" mark.
inline constexpr std::array<Segment, 60> kSegments{{
    // Row 1, left side, outer end first
    {"Image1", {16, 104, 10, 20}, rgb(0xFC1F02)},
    {"Image2", {28, 104, 10, 20}, rgb(0xFC1F02)},
    {"Image3", {40, 104, 10, 20}, rgb(0xE91D02)},
    {"Image4", {52, 104, 10, 20}, rgb(0xE91D02)},
    {"Image5", {64, 104, 10, 20}, rgb(0xD11B03)},
    {"Image6", {76, 104, 10, 20}, rgb(0xD11B03)},
    {"Image7", {88, 104, 10, 20}, rgb(0xBA1A04)},
    {"Image8", {100, 104, 10, 20}, rgb(0xBA1A04)},
    {"Image9", {112, 104, 10, 20}, rgb(0x941705)},
    {"Image10", {124, 104, 10, 20}, rgb(0x941705)},

    // Row 1, right side, centre first
    {"Image12", {144, 104, 10, 20}, rgb(0x033905)},
    {"Image13", {156, 104, 10, 20}, rgb(0x033905)},
    {"Image14", {168, 104, 10, 20}, rgb(0x036007)},
    {"Image15", {180, 104, 10, 20}, rgb(0x036007)},
    {"Image16", {192, 104, 10, 20}, rgb(0x049709)},
    {"Image17", {204, 104, 10, 20}, rgb(0x049709)},
    {"Image18", {216, 104, 10, 20}, rgb(0x05D80F)},
    {"Image19", {228, 104, 10, 20}, rgb(0x05D80F)},
    {"Image20", {240, 104, 10, 20}, rgb(0x01FC0E)},
    {"Image21", {252, 104, 10, 20}, rgb(0x01FC0E)},

    // Row 2, left side, outer end first
    {"Image22", {16, 152, 10, 20}, rgb(0xE8FD04)},
    {"Image23", {28, 152, 10, 20}, rgb(0xE8FD04)},
    {"Image24", {40, 152, 10, 20}, rgb(0xD0E107)},
    {"Image25", {52, 152, 10, 20}, rgb(0xD0E107)},
    {"Image26", {64, 152, 10, 20}, rgb(0xB3C205)},
    {"Image27", {76, 152, 10, 20}, rgb(0xB3C205)},
    {"Image28", {88, 152, 10, 20}, rgb(0x889404)},
    {"Image29", {100, 152, 10, 20}, rgb(0x889404)},
    {"Image30", {112, 152, 10, 20}, rgb(0x687001)},
    {"Image31", {124, 152, 10, 20}, rgb(0x687001)},

    // Row 2, right side, centre first
    {"Image33", {144, 152, 10, 20}, rgb(0x043C77)},
    {"Image34", {156, 152, 10, 20}, rgb(0x043C77)},
    {"Image35", {168, 152, 10, 20}, rgb(0x044E99)},
    {"Image36", {180, 152, 10, 20}, rgb(0x044E99)},
    {"Image37", {192, 152, 10, 20}, rgb(0x0360BD)},
    {"Image38", {204, 152, 10, 20}, rgb(0x0360BD)},
    {"Image39", {216, 152, 10, 20}, rgb(0x0271E4)},
    {"Image40", {228, 152, 10, 20}, rgb(0x0271E4)},
    {"Image41", {240, 152, 10, 20}, rgb(0x0581FF)},
    {"Image42", {252, 152, 10, 20}, rgb(0x0581FF)},

    // Row 3, left side, outer end first
    {"Image43", {16, 200, 10, 20}, rgb(0xFC9105)},
    {"Image44", {28, 200, 10, 20}, rgb(0xFC9105)},
    {"Image45", {40, 200, 10, 20}, rgb(0xDF7F04)},
    {"Image46", {52, 200, 10, 20}, rgb(0xDF7F04)},
    {"Image47", {64, 200, 10, 20}, rgb(0xBB6C05)},
    {"Image48", {76, 200, 10, 20}, rgb(0xBB6C05)},
    {"Image49", {88, 200, 10, 20}, rgb(0x9B5902)},
    {"Image50", {100, 200, 10, 20}, rgb(0x9B5902)},
    {"Image51", {112, 200, 10, 20}, rgb(0x7A4501)},
    {"Image52", {124, 200, 10, 20}, rgb(0x7A4501)},

    // Row 3, right side, centre first
    {"Image54", {144, 200, 10, 20}, rgb(0x16036E)},
    {"Image55", {156, 200, 10, 20}, rgb(0x16036E)},
    {"Image56", {168, 200, 10, 20}, rgb(0x1E0293)},
    {"Image57", {180, 200, 10, 20}, rgb(0x1E0293)},
    {"Image58", {192, 200, 10, 20}, rgb(0x2604BD)},
    {"Image59", {204, 200, 10, 20}, rgb(0x2604BD)},
    {"Image60", {216, 200, 10, 20}, rgb(0x2D04DC)},
    {"Image61", {228, 200, 10, 20}, rgb(0x2D04DC)},
    {"Image62", {240, 200, 10, 20}, rgb(0x3204FC)},
    {"Image63", {252, 200, 10, 20}, rgb(0x3204FC)},
}};

}
