#pragma once
// Where a window goes whose designed place lies partly off its screen: on an
// 800 x 600 screen the bottom 29 px of the window were cut off, and at
// 640 x 480 or less it lay mostly off the screen, on bare X and under openbox
// alike. It is moved as little as needed to lie wholly on the screen; its
// size stays, and on a screen that holds it nothing changes.

#include <span>

struct TScreenRect {
    int Left;
    int Top;
    int Width;
    int Height;

    bool operator==(const TScreenRect&) const = default;
};

// Window moved the least distance on each axis that puts it wholly on
// Screen; where it is longer than the screen on an axis, its start there is
// the screen's, so that its title bar and top-left controls can be reached.
TScreenRect MovedOntoScreen(const TScreenRect& Window, const TScreenRect& Screen) noexcept;
// Window moved onto the one of Screens that it overlaps most, the first
// where it overlaps none; as it is where there are no screens.
TScreenRect MovedOntoItsScreen(const TScreenRect& Window, std::span<const TScreenRect> Screens) noexcept;
