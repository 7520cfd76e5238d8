// The least move onto the screen, one axis at a time.

#include "screenplace.h"

#include <algorithm>

namespace {

// The start on an axis: within [ScreenStart, ScreenStart + ScreenLength - Length]
// where that is not empty, ScreenStart otherwise.
int StartOnScreen(int Start, int Length, int ScreenStart, int ScreenLength) noexcept
{
    return std::max(ScreenStart, std::min(Start, ScreenStart + ScreenLength - Length));
}

}

TScreenRect MovedOntoScreen(const TScreenRect& Window, const TScreenRect& Screen) noexcept
{
    return {StartOnScreen(Window.Left, Window.Width, Screen.Left, Screen.Width),
            StartOnScreen(Window.Top, Window.Height, Screen.Top, Screen.Height), Window.Width, Window.Height};
}
