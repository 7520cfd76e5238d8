// The window's font on a 16-bit screen, where Qt's one-bit glyph path would
// garble the bitmap face: the captions show exactly what a 24-bit screen shows.

#include "program_environment.h"
#include "program_run.h"
#include "screen_checks.h"
#include "known_results.h"
#include "window_oracle.h"
#include "xdotool.h"
#include "xlib_support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// On a 16-bit screen the captions show exactly the letters of a 24-bit one.
TEST(ColourDepth, SixteenBitScreenShowsTheCaptionsAsTwentyFourBitDoes)
{
    const auto darkPixels = [](const e2e::Image& screen, const e2e::Rect& area) {
        std::vector<bool> dark;
        for (int y = area.y; y < area.y + area.height; ++y) {
            for (int x = area.x; x < area.x + area.width; ++x)
                dark.push_back(isDark(screen.at(x, y)));
        }
        return dark;
    };
    ProgramRun deep("ru_RU.UTF-8");
    ProgramRun shallow("ru_RU.UTF-8", {}, Desktop{16, "", {}});
    const e2e::Image expected = deep.screenshot();
    const e2e::Image screen = shallow.screenshot();
    for (const e2e::Rect& caption : {oracle::kBirthCaption, oracle::kTargetCaption}) {
        EXPECT_TRUE(hasDarkText(screen, caption, 100)) << caption;
        EXPECT_TRUE(darkPixels(screen, caption) == darkPixels(expected, caption)) << "the caption at " << caption;
        EXPECT_EQ(inkOf(screen, caption), inkOf(expected, caption));
    }
}

}
