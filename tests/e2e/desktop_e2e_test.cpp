// The window on desktops set up otherwise than at 96 dpi in 24-bit colour:
// larger text asked for through Xft.dpi or Qt's scale factors, and screens
// of 16 and 8 colour bits.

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

// The 8-bit screen as a user sees it, read with Xlib alone: the test
// harness's connection reads colours through TrueColor masks, which an 8-bit
// screen does not have; there the server's colour map says what a pixel shows.
class EightBitView {
public:
    explicit EightBitView(const std::string& displayName)
        : m_display(e2e::openDisplay(displayName))
    {
    }
    ~EightBitView() { XCloseDisplay(m_display); }
    EightBitView(const EightBitView&) = delete;
    EightBitView& operator=(const EightBitView&) = delete;

    // A mapped top-level window of process pid, once it shows at least
    // minimum black pixels; kNoWindow if none does within timeout.
    Window waitForInk(pid_t pid, int minimum, std::chrono::milliseconds timeout)
    {
        for (const auto deadline = std::chrono::steady_clock::now() + timeout;
             std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
            Window root = None;
            Window parent = None;
            Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
                continue;
            const std::vector<Window> windows(children, children + count);
            XFree(children);
            for (const Window window : windows) {
                if (e2e::processOf(m_display, window) == pid && blackPixels(window) >= minimum)
                    return window;
            }
        }
        return None;
    }

    int blackPixels(Window window)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.map_state != IsViewable)
            return 0;
        XImage* image = XGetImage(m_display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image)
            return 0;
        const unsigned long black = BlackPixel(m_display, DefaultScreen(m_display));
        int count = 0;
        for (int y = 0; y < attributes.height; ++y) {
            for (int x = 0; x < attributes.width; ++x)
                count += XGetPixel(image, x, y) == black ? 1 : 0;
        }
        XDestroyImage(image);
        return count;
    }

    // Where window stands on the screen, there being no window manager.
    e2e::Rect geometry(Window window)
    {
        XWindowAttributes attributes;
        XGetWindowAttributes(m_display, window, &attributes);
        return {attributes.x, attributes.y, attributes.width, attributes.height};
    }

    std::string name(Window window)
    {
        char* name = nullptr;
        if (!XFetchName(m_display, window, &name) || !name)
            return {};
        std::string copy(name);
        XFree(name);
        return copy;
    }

private:
    Display* m_display;
};

struct Dismissal {
    const char* name;
    bool click; // on its button; a key otherwise
};

class EightBitScreen : public testing::TestWithParam<Dismissal> {};

// Qt cannot draw on an 8-bit screen: the program says why in a window the
// server draws itself, as well as on stderr, and fails once the user has read it.
TEST_P(EightBitScreen, ShowsWhyInAWindowAndEndsWithExitCodeOneOnceDismissed)
{
    e2e::VirtualDisplay display(8);
    EightBitView view(display.name());
    e2e::ChildProcess program(BIO_PROGRAM,
                              e2e::programEnvironment({.display = display.name(), .locale = "ru_RU.UTF-8"}));
    // Three lines of text and a button: some thousand black pixels.
    const Window window = view.waitForInk(program.pid(), 1000, 10s);
    ASSERT_NE(window, static_cast<Window>(None)) << "no message shown within 10 s; the program's output:\n"
                                                 << program.output();
    std::cout << "[ figures  ] " << GetParam().name << ": " << view.blackPixels(window) << " black pixels\n";
    EXPECT_EQ(view.name(window), oracle::kApplicationTitle);
    ASSERT_FALSE(program.waitForExit(300ms)) << "the program ended before the user dismissed the message";

    if (GetParam().click) {
        // The button, 75 x 25, stands centred 16 pixels above the bottom edge.
        const e2e::Rect where = view.geometry(window);
        e2e::click(display.name(), where.x + where.width / 2, where.y + where.height - 16 - 12);
    } else {
        e2e::pressKeys(display.name(), {"Return"});
    }
    const std::optional<int> status = program.waitForExit(5s);
    ASSERT_TRUE(status) << "still running 5 s after the message was dismissed";
    EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 1");
    EXPECT_NE(program.output().find("at least 16 bits"), std::string::npos) << program.output();
}

INSTANTIATE_TEST_SUITE_P(Dismissals, EightBitScreen,
                         testing::Values(Dismissal{"Key", false}, Dismissal{"ClickOnOk", true}),
                         [](const testing::TestParamInfo<Dismissal>& row) { return std::string(row.param.name); });

}
