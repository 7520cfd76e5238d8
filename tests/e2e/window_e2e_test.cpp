// The window as it comes up, and the ways of ending the program.

#include "screen_checks.h"
#include "window_oracle.h"
#include "window_test.h"

#include <gmock/gmock.h>

#include <chrono>
#include <ostream>
#include <string>

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

class ProgramWindow : public WindowTest {};

TEST_P(ProgramWindow, OpensAtItsPlaceWithItsTitle)
{
    e2e::XConnection& connection = run().connection();
    const e2e::WindowId window = run().window();

    EXPECT_EQ(connection.geometry(window), oracle::kClientArea);
    EXPECT_EQ(connection.textProperty(window, "WM_NAME"), oracle::kTitle);
    EXPECT_EQ(connection.textProperty(window, "_NET_WM_NAME"), oracle::kTitle);
    // Instance: the executable's name; class: the application title.
    EXPECT_THAT(connection.stringListProperty(window, "WM_CLASS"),
                ElementsAre("biorhythms", oracle::kApplicationTitle));
}

TEST_P(ProgramWindow, StartsWithCaptionsAndWithoutResultBarsOrMarks)
{
    const e2e::Image screen = run().screenshot();
    const e2e::Rgb background = run().background();

    for (const oracle::Segment& segment : oracle::kSegments)
        EXPECT_TRUE(isFilledWith(screen, segment.rect, background)) << segment.name;
    for (const oracle::ZeroMark& mark : oracle::kZeroMarks)
        EXPECT_TRUE(isFilledWith(screen, mark.rect, background)) << mark.name;
    // No result text either: nothing at all between the pickers and the buttons.
    EXPECT_TRUE(isFilledWith(screen, oracle::kResultArea, background)) << "result area";

    EXPECT_TRUE(hasDarkText(screen, oracle::kBirthCaption, 100)) << "Label2";
    EXPECT_TRUE(hasDarkText(screen, oracle::kTargetCaption, 100)) << "Label9";
}

// The classic bevel: light above and left, dark below and right, over the
// button's whole 75 x 25 rectangle; the focused button, drawn as the default
// button, lines its rectangle with a dark frame and has its bevel inside.
TEST_P(ProgramWindow, ButtonBevelsFillTheirRectanglesAndTheFocusedOneIsFramed)
{
    const e2e::Rgb background = run().background();
    const auto brightness = [](e2e::Rgb colour) { return colour.r + colour.g + colour.b; };
    const auto lighter = [&](e2e::Rgb colour) { return brightness(colour) > brightness(background); };
    const auto darker = [&](e2e::Rgb colour) { return brightness(colour) < brightness(background); };

    const e2e::Image screen = run().screenshot();
    for (const e2e::Rect& button : {oracle::kCalculateButton, oracle::kExitButton}) {
        SCOPED_TRACE(testing::Message() << "button at " << button);
        const int right = button.x + button.width - 1;
        const int bottom = button.y + button.height - 1;
        EXPECT_TRUE(lighter(screen.at(button.x, button.y))) << screen.at(button.x, button.y);
        EXPECT_TRUE(lighter(screen.at(right - 1, button.y))) << screen.at(right - 1, button.y);
        EXPECT_TRUE(darker(screen.at(right, bottom))) << screen.at(right, bottom);
        EXPECT_TRUE(darker(screen.at(button.x + 1, bottom))) << screen.at(button.x + 1, bottom);
        EXPECT_EQ(screen.at(button.x - 1, button.y - 1), background);
        EXPECT_EQ(screen.at(right + 1, bottom + 1), background);
    }

    // Tab twice: from the birth-date picker to "Расчитать".
    const e2e::Rect button = oracle::kCalculateButton;
    const e2e::Image before = run().capture(button);
    run().focus();
    run().pressKeys({"Tab", "Tab"});
    ASSERT_TRUE(run().waitForChange(button, before)) << "Расчитать did not take the focus";
    const e2e::Image focused = run().capture(button);
    const e2e::Rgb frame = focused.at(0, 0);
    EXPECT_TRUE(darker(frame)) << frame;
    EXPECT_EQ(focused.at(button.width - 1, 0), frame);
    EXPECT_EQ(focused.at(0, button.height - 1), frame);
    EXPECT_EQ(focused.at(button.width - 1, button.height - 1), frame);
    EXPECT_TRUE(lighter(focused.at(1, 1))) << "the bevel inside the frame: " << focused.at(1, 1);
}

// The user never sees a date or a focus that the program did not mean to
// show: every pixel that any picture since the mapping showed is either still
// unpainted or already the settled window's.
TEST_P(ProgramWindow, FirstPaintedFrameIsTheSettledWindow)
{
    const std::vector<e2e::Image>& frames = run().startFrames();
    const e2e::Image& settled = frames.back();
    int painted = 0;
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const e2e::Image& frame = frames[index];
        bool any = false;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                const e2e::Rgb colour = frame.at(x, y);
                if (colour == e2e::XConnection::kUnpainted)
                    continue;
                any = true;
                ASSERT_EQ(colour, settled.at(x, y))
                    << "picture " << index << " of " << frames.size() << " at " << x << "," << y;
            }
        }
        painted += any ? 1 : 0;
    }
    EXPECT_GE(painted, 1);
}

TEST_P(ProgramWindow, ExitButtonEndsTheProgramWithExitCodeZero)
{
    run().click(oracle::kExitButton);

    const std::optional<int> status = run().process().waitForExit(2s);
    ASSERT_TRUE(status) << "still running 2 s after the click on Выход";
    EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 0");
}

// What a window manager's close button and Alt+F4 send.
TEST_P(ProgramWindow, CloseRequestEndsTheProgramWithExitCodeZero)
{
    run().connection().requestClose(run().window());

    const std::optional<int> status = run().process().waitForExit(2s);
    ASSERT_TRUE(status) << "still running 2 s after WM_DELETE_WINDOW";
    EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 0");
}

// Qt's own options would move, mirror or restyle the window; none reaches it.
TEST(ProgramArguments, HaveNoEffect)
{
    ProgramRun plain("ru_RU.UTF-8");
    const e2e::Image expected = plain.screenshot();
    ProgramRun withOptions("ru_RU.UTF-8", {"-reverse", "-qwindowgeometry", "200x100+0+0", "-style", "fusion",
                                           "-qwindowtitle", "other", "-platform", "offscreen"});
    EXPECT_EQ(withOptions.connection().geometry(withOptions.window()), oracle::kClientArea);
    EXPECT_EQ(withOptions.connection().textProperty(withOptions.window(), "_NET_WM_NAME"), oracle::kTitle);
    EXPECT_TRUE(withOptions.screenshot() == expected) << "the window looks different with options";
}

INSTANTIATE_TEST_SUITE_P(Locales, ProgramWindow, testing::ValuesIn(kTestLocales), localeTestName);

// A screen too small for the window's place: the window moves as little as it
// must to lie wholly on it, keeps its size and shows all of itself; on a
// screen that just holds the place it stays there.
struct SmallScreen {
    const char* name;
    int width;
    int height;
    e2e::Rect client;
};

const SmallScreen kSmallScreens[] = {
    {"JustLargeEnough", 649, 629, oracle::kClientArea},
    // The bottom 29 px of the place lie below it.
    {"Of800x600", 800, 600, {209, 310, 440, 290}},
    {"Of640x480", 640, 480, {200, 190, 440, 290}},
};

void PrintTo(const SmallScreen& screen, std::ostream* out)
{
    *out << screen.width << "x" << screen.height;
}

class OnASmallScreen : public testing::TestWithParam<SmallScreen> {};

TEST_P(OnASmallScreen, TheWindowMovesJustOntoItAtItsSize)
{
    ProgramRun large("ru_RU.UTF-8");
    Desktop screen;
    screen.width = GetParam().width;
    screen.height = GetParam().height;
    ProgramRun small("ru_RU.UTF-8", {}, screen);
    EXPECT_EQ(small.connection().geometry(small.window()), GetParam().client);
    EXPECT_TRUE(small.screenshot() == large.screenshot()) << "the window does not show all of itself";
}

INSTANTIATE_TEST_SUITE_P(Screens, OnASmallScreen, testing::ValuesIn(kSmallScreens),
                         [](const testing::TestParamInfo<SmallScreen>& row) { return std::string(row.param.name); });

}
