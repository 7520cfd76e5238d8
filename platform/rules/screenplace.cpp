// The screen a window is on, and the least move onto it, one axis at a time.

#include "screenplace.h"

#include <algorithm>

namespace {

// The start on an axis: within [ScreenStart, ScreenStart + ScreenLength - Length]
// where that is not empty, ScreenStart otherwise.
int StartOnScreen(int Start, int Length, int ScreenStart, int ScreenLength) noexcept
{
    return std::max(ScreenStart, std::min(Start, ScreenStart + ScreenLength - Length));
}

// The length that [Start, Start + Length) shares with the screen's span on an axis.
long long SharedLength(long long Start, long long Length, long long ScreenStart, long long ScreenLength) noexcept
{
    return std::max(0LL, std::min(Start + Length, ScreenStart + ScreenLength) - std::max(Start, ScreenStart));
}

}

TScreenRect MovedOntoScreen(const TScreenRect& Window, const TScreenRect& Screen) noexcept
{
    return {StartOnScreen(Window.Left, Window.Width, Screen.Left, Screen.Width),
            StartOnScreen(Window.Top, Window.Height, Screen.Top, Screen.Height), Window.Width, Window.Height};
}

TScreenRect MovedOntoItsScreen(const TScreenRect& Window, std::span<const TScreenRect> Screens) noexcept
{
    if (Screens.empty())
        return Window;
    const TScreenRect* Screen = &Screens.front();
    long long Overlap = 0;
    for (const TScreenRect& Candidate : Screens) {
        const long long Area = SharedLength(Window.Left, Window.Width, Candidate.Left, Candidate.Width)
            * SharedLength(Window.Top, Window.Height, Candidate.Top, Candidate.Height);
        if (Area > Overlap) {
            Screen = &Candidate;
            Overlap = Area;
        }
    }
    return MovedOntoScreen(Window, *Screen);
}
