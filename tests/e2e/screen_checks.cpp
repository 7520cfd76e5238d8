/*
 * Scans screenshots pixel by pixel and turns what it finds into a rectangle or a test result.
 * Areas are given in the screenshot's own coordinates, and isDark is the one test of darkness that
 * inkOf and hasDarkText share. expectSegments applies isFilledWith to each known segment.
 */
#include "screen_checks.h"

#include "window_oracle.h"

#include <algorithm>

namespace {

constexpr int kDarkest = 0x60;

}

bool isDark(e2e::Rgb colour)
{
    // All three channels must be low: pure blue, 0, 0, 255, is not dark.
    return colour.r <= kDarkest && colour.g <= kDarkest && colour.b <= kDarkest;
}

e2e::Rect inkOf(const e2e::Image& screen, const e2e::Rect& area)
{
    // The bounds start inside out, so the first dark pixel sets all four. Without one they stay
    // so, and the size comes out negative: area {10, 20, 30, 40} gives {40, 60, -30, -40}.
    int left = area.x + area.width;
    int top = area.y + area.height;
    int right = area.x - 1;
    int bottom = area.y - 1;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            if (isDark(screen.at(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Both bounds are inclusive, hence the 1: columns 12 to 15 are 4 wide.
    return {left, top, right - left + 1, bottom - top + 1};
}

testing::AssertionResult isFilledWith(const e2e::Image& screen, const e2e::Rect& area, e2e::Rgb colour)
{
    int wrong = 0;
    testing::Message first;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            if (screen.at(x, y) == colour)
                continue;
            // Counts every wrong pixel but describes only the first, in row order.
            if (wrong++ == 0)
                first << "pixel (" << x << ", " << y << ") is " << screen.at(x, y);
        }
    }
    // An area of no pixels passes too.
    if (wrong == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << wrong << " of " << area.width * area.height << " pixels of " << area
                                       << " are not " << colour << "; " << first;
}

testing::AssertionResult hasDarkText(const e2e::Image& screen, const e2e::Rect& area, int minimum)
{
    int dark = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x)
            dark += isDark(screen.at(x, y));
    }
    // A minimum of 0 passes even without dark pixels.
    if (dark >= minimum)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << area << " has " << dark << " dark pixels, expected at least " << minimum;
}

void expectSegments(const e2e::Image& screen, e2e::Rgb background, const std::set<std::string_view>& shown)
{
    for (const oracle::Segment& segment : oracle::kSegments) {
        const bool lit = shown.contains(segment.name);
        // EXPECT rather than ASSERT lets the loop go on, so one run reports every wrong segment. A
        // name in shown that matches no segment has no effect.
        EXPECT_TRUE(isFilledWith(screen, segment.rect, lit ? segment.colour : background))
            << segment.name << (lit ? " should be lit" : " should be hidden");
    }
}
