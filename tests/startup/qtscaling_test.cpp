// Qt's scaling and the desktop's resolution: where larger text is asked for
// (Xft.dpi, Qt's scale factors as KDE Plasma sets them), the window keeps its
// place and outer size and draws its text and controls larger.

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

using namespace std::chrono_literals;

// Value * n / 13 rounded halves away from zero, as the window scales its controls.
int scaled(int value, int textHeight)
{
    return (value * textHeight * 2 + 13) / 26;
}

struct ScaledDesktop {
    const char* name;
    Desktop desktop;
    int characterHeight; // the font's, -11 * dpi / 96 rounded; 11 at 96 dpi
    int textHeight;      // n: its "0", by which the controls scale
};

void PrintTo(const ScaledDesktop& setting, std::ostream* out)
{
    *out << setting.name;
}

// At 96 dpi the caption "Выберите дату своего рождения" inks 165 x 11 pixels
// (its descenders included) in the bitmap font.
constexpr int kCaptionInkWidth = 165;
constexpr int kCaptionInkHeight = 11;

class ScaledWindow : public testing::TestWithParam<ScaledDesktop> {};

TEST_P(ScaledWindow, KeepsItsPlaceAndDrawsLargerTextAndSolidSegments)
{
    const ScaledDesktop& setting = GetParam();
    ProgramRun run("ru_RU.UTF-8", {}, setting.desktop);
    const e2e::WindowId window = run.window();
    // Place and outer size are not scaled; the scaled controls scroll.
    ASSERT_EQ(run.connection().geometry(window), oracle::kClientArea);

    // Label2's text at the size asked for: as wide as at 96 dpi times the
    // growth of the characters (another face, so within 3 %), and as high,
    // not a small font spread out.
    const int n = setting.textHeight;
    const e2e::Rect caption{scaled(oracle::kBirthCaption.x, n), scaled(oracle::kBirthCaption.y, n),
                            scaled(oracle::kTargetCaption.x, n) - scaled(oracle::kBirthCaption.x, n), n};
    const e2e::Rect ink = inkOf(run.screenshot(), caption);
    const double growth = setting.characterHeight / 11.0;
    std::cout << "[ figures  ] " << setting.name << ": caption ink " << ink << ", expected about "
              << kCaptionInkWidth * growth << " x " << kCaptionInkHeight * growth << "\n";
    EXPECT_NEAR(ink.width, kCaptionInkWidth * growth, kCaptionInkWidth * growth * 0.03);
    EXPECT_GE(ink.height, kCaptionInkHeight * growth * 0.85);
    EXPECT_LE(ink.height, kCaptionInkHeight * growth * 1.15);

    // The user makes room for the grown controls (the screen holds it whole),
    // types a target date and presses "Расчитать".
    run.connection().resize(window, 900, 600);
    ASSERT_TRUE(run.settle({0, 0, 900, 600}));
    run.focus();
    run.clickAt(scaled(oracle::kTargetDateText.x, n), scaled(oracle::kTargetDateText.y, n));
    run.pressKeys({"F2"});
    run.typeText("21.04.2008");
    run.pressKeys({"Return"});
    const e2e::Rect before{0, scaled(oracle::kResultArea.y, n), scaled(oracle::kResultArea.width, n),
                           scaled(oracle::kResultArea.height, n)};
    const e2e::Image empty = run.capture(before);
    run.clickAt(scaled(oracle::kCalculateButton.x + oracle::kCalculateButton.width / 2, n),
                scaled(oracle::kCalculateButton.y + oracle::kCalculateButton.height / 2, n));
    ASSERT_TRUE(run.waitForChange(before, empty)) << "no result after the click on Расчитать";

    // Each lit segment's 10 x 20 picture, unstretched at its grown control's
    // top-left corner, solid in its colour.
    const std::set<std::string_view> shown = shownControls(kAtStart);
    const e2e::Image screen = run.capture({0, 0, 900, 600});
    int lit = 0;
    for (const oracle::Segment& segment : oracle::kSegments) {
        if (!shown.contains(segment.name))
            continue;
        ++lit;
        const e2e::Rect picture{scaled(segment.rect.x, n), scaled(segment.rect.y, n), 10, 20};
        EXPECT_TRUE(isFilledWith(screen, picture, segment.colour)) << segment.name;
    }
    EXPECT_GT(lit, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, ScaledWindow,
    testing::Values(ScaledDesktop{"XftDpi120", {24, "Xft.dpi:\t120\n", {}}, 14, 14},
                    ScaledDesktop{"XftDpi192", {24, "Xft.dpi:\t192\n", {}}, 22, 22},
                    ScaledDesktop{"QtScaleFactor2", {24, "", {"QT_SCALE_FACTOR=2"}}, 22, 22},
                    // KDE Plasma's X11 session at a display scale of 150 % and 200 %.
                    ScaledDesktop{"QtScreenScaleFactors1_5", {24, "", {"QT_SCREEN_SCALE_FACTORS=1.5"}}, 17, 17},
                    ScaledDesktop{"QtScreenScaleFactors2", {24, "", {"QT_SCREEN_SCALE_FACTORS=2;"}}, 22, 22},
                    // Qt's own scaling asked for: it would double the window by Xft.dpi.
                    ScaledDesktop{"QtHighDpiScalingOn",
                                  {24, "Xft.dpi:\t192\n",
                                   {"QT_ENABLE_HIGHDPI_SCALING=1", "QT_AUTO_SCREEN_SCALE_FACTOR=1"}},
                                  22, 22}),
    [](const testing::TestParamInfo<ScaledDesktop>& param) { return std::string(param.param.name); });

}
