// Every way of ending the program, again and again under a real window
// manager: each must end the process with exit code 0 within 2 s. Also where
// openbox puts the frame, and which window functions the program asks for.

#include "desktop.h"
#include "program.h"
#include "window_manager_view.h"
#include "window_oracle.h"
#include "xdotool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <iostream>
#include <thread>
#include <sys/wait.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRunsPerWay = 20;
constexpr auto kEndTimeout = 2s;
// After a missed deadline: how long to wait before giving up on the process.
constexpr auto kGraceTimeout = 10s;

enum class Way { ExitButton, CloseButton, AltF4, AltF4WithCalendarOpen, TaskBarClose, Signal, SignalWithErrorBox };

struct EndingWay {
    const char* name;
    Way way;
    int signal = 0;
};

const EndingWay kEndings[] = {
    {"ExitButton", Way::ExitButton},
    {"CloseButton", Way::CloseButton},
    {"AltF4", Way::AltF4},
    // The calendar holds the keyboard: openbox never sees the key, the program does.
    {"AltF4WithCalendarOpen", Way::AltF4WithCalendarOpen},
    // What a task bar's Close sends; the window manager passes it on as WM_DELETE_WINDOW.
    {"TaskBarClose", Way::TaskBarClose},
    {"Sigterm", Way::Signal, SIGTERM},
    {"Sigint", Way::Signal, SIGINT},
    {"Sighup", Way::Signal, SIGHUP},
    // The error box runs a loop of its own; the signal must end that one too.
    {"SigtermWithErrorBoxOpen", Way::SignalWithErrorBox, SIGTERM},
};

// Opens the error box by typing "abc" into the target date; its window.
e2e::WindowId openErrorBox(e2e::Program& program, e2e::WindowManagerView& view)
{
    program.clickAt(oracle::kTargetDateText);
    e2e::pressKeys(program.display(), {"F2"});
    e2e::typeText(program.display(), "abc");
    e2e::pressKeys(program.display(), {"Return"});
    const e2e::WindowId main = program.window();
    const e2e::WindowId box = view.waitForClient(program.pid(), 5s, [main](e2e::WindowId w) { return w != main; });
    if (box != e2e::kNoWindow && !program.connection().ping(box, 5s))
        return e2e::kNoWindow;
    return box;
}

// Ends the program the given way; false (with a message) if it could not even be tried.
testing::AssertionResult end(const EndingWay& ending, e2e::Program& program, e2e::WindowManagerView& view)
{
    switch (ending.way) {
    case Way::ExitButton:
        program.clickAt(oracle::centreOf(oracle::kExitButton));
        break;
    case Way::CloseButton: {
        const std::optional<e2e::Point> button = view.closeButtonCentre(program.window());
        if (!button)
            return testing::AssertionFailure() << "openbox drew no close button";
        e2e::click(program.display(), button->x, button->y);
        break;
    }
    case Way::AltF4:
        e2e::pressKeys(program.display(), {"alt+F4"});
        break;
    case Way::AltF4WithCalendarOpen: {
        // The calendar drops down below the birth date, which has the focus.
        e2e::XConnection& screen = program.connection();
        const e2e::Rect below{program.client().x + oracle::kBirthPicker.x,
                              program.client().y + oracle::kBirthPicker.y + oracle::kBirthPicker.height, 150, 100};
        const e2e::Image closed = screen.capture(screen.root(), below);
        e2e::pressKeys(program.display(), {"F4"});
        if (!screen.waitForChange(screen.root(), below, closed, 5s))
            return testing::AssertionFailure() << "F4 dropped no calendar down";
        e2e::pressKeys(program.display(), {"alt+F4"});
        break;
    }
    case Way::TaskBarClose:
        view.requestCloseThroughWindowManager(program.window());
        break;
    case Way::Signal:
    case Way::SignalWithErrorBox:
        ::kill(program.pid(), ending.signal);
        break;
    }
    return testing::AssertionSuccess();
}

class Ending : public testing::TestWithParam<EndingWay> {};

TEST_P(Ending, EndsTheProcessWithCodeZeroWithinTwoSecondsEveryTime)
{
    const EndingWay& ending = GetParam();
    stress::ManagedDesktop desktop;
    e2e::XConnection connection(desktop.display());
    e2e::WindowManagerView view(connection);

    int exitsWithZero = 0;
    Clock::duration longest{};
    for (int run = 1; run <= kRunsPerWay; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        e2e::Program program(desktop.display(), connection);
        ASSERT_NO_THROW(program.waitUntilReady(&view));
        ASSERT_TRUE(view.waitForActive(program.window(), 5s)) << "openbox did not give the window the focus";
        if (ending.way == Way::SignalWithErrorBox) {
            ASSERT_NE(openErrorBox(program, view), e2e::kNoWindow) << "no error box came up";
        }

        const auto start = Clock::now();
        ASSERT_TRUE(end(ending, program, view));
        std::optional<int> status = program.process().waitForExit(kEndTimeout);
        const auto taken = Clock::now() - start;
        if (!status)
            status = program.process().waitForExit(kGraceTimeout);
        longest = std::max(longest, taken);

        EXPECT_LE(taken, kEndTimeout) << "the program took "
                                      << std::chrono::duration_cast<std::chrono::milliseconds>(taken).count()
                                      << " ms to end";
        ASSERT_TRUE(status) << "the program was still running " << (kEndTimeout + kGraceTimeout).count()
                            << " s later; its output:\n" << program.output();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            << "the program ended with " << e2e::describeWaitStatus(*status) << "; its output:\n" << program.output();
        if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            ++exitsWithZero;
    }
    std::cout << "[ figures  ] " << ending.name << ": " << kRunsPerWay << " runs, " << exitsWithZero
              << " ended with exit code 0, longest time to end "
              << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << " ms\n";
}

INSTANTIATE_TEST_SUITE_P(UnderOpenbox, Ending, testing::ValuesIn(kEndings),
                         [](const testing::TestParamInfo<EndingWay>& way) { return way.param.name; });

// The window under a window manager that decorates it.
class ManagedFrame : public testing::Test {
protected:
    explicit ManagedFrame(const stress::WindowManager& manager)
        : m_desktop(manager)
    {
    }

    void SetUp() override
    {
        ASSERT_NO_THROW(m_program.waitUntilReady(&m_view));
        ASSERT_TRUE(m_view.waitForActive(m_program.window(), 5s)) << "the window manager did not give the window the focus";
    }

    // The frame around the client area, by the extents the window manager
    // reports. The window fits itself to a frame only once it has been drawn,
    // and again when it is redrawn: the frame is judged once it has stood
    // at the expected place for a while, or after 5 s.
    testing::AssertionResult outerFrameIs(const e2e::Rect& expected) { return outerFrameIs(m_program, expected); }
    testing::AssertionResult outerFrameIs(e2e::Program& program, const e2e::Rect& expected)
    {
        std::optional<e2e::FrameExtents> extents;
        e2e::Rect client;
        e2e::Rect outer;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        int steady = 0;
        while (steady < 5 && std::chrono::steady_clock::now() < deadline) {
            extents = m_view.frameExtents(program.window());
            if (extents) {
                client = m_view.clientGeometry(program.window());
                outer = {client.x - extents->left, client.y - extents->top,
                         client.width + extents->left + extents->right,
                         client.height + extents->top + extents->bottom};
            }
            steady = extents && outer == expected ? steady + 1 : 0;
            std::this_thread::sleep_for(20ms);
        }
        if (!extents)
            return testing::AssertionFailure() << "the window manager set no _NET_FRAME_EXTENTS";
        std::cout << "[ figures  ] frame extents left " << extents->left << ", right " << extents->right << ", top "
                  << extents->top << ", bottom " << extents->bottom << "; client " << client << ", outer " << outer
                  << "\n";
        if (outer == expected)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "outer frame " << outer << ", expected " << expected;
    }

    stress::ManagedDesktop m_desktop;
    e2e::XConnection m_connection{m_desktop.display()};
    e2e::WindowManagerView m_view{m_connection};
    e2e::Program m_program{m_desktop.display(), m_connection};
};

class OpenboxFrame : public ManagedFrame {
protected:
    explicit OpenboxFrame(const char* rcFile = BIO_OPENBOX_RC)
        : ManagedFrame(stress::openbox(rcFile))
    {
    }
};

TEST_F(OpenboxFrame, OuterFrameStandsAtItsPlaceWithItsSize)
{
    EXPECT_TRUE(outerFrameIs(oracle::kClientArea));
}

// Openbox maximises every new window here; the window undoes it, and the
// frame openbox restores has other borders than the maximised one.
class MaximisingOpenboxFrame : public OpenboxFrame {
protected:
    MaximisingOpenboxFrame()
        : OpenboxFrame(BIO_OPENBOX_MAXIMISING_RC)
    {
    }
};

TEST_F(MaximisingOpenboxFrame, MaximiseIsUndoneAndTheFrameIsBackAtItsPlaceWithItsSize)
{
    const std::vector<std::string> state = m_view.atomNames(m_program.window(), "_NET_WM_STATE");
    EXPECT_EQ(std::find(state.begin(), state.end(), "_NET_WM_STATE_MAXIMIZED_VERT"), state.end());
    EXPECT_EQ(std::find(state.begin(), state.end(), "_NET_WM_STATE_MAXIMIZED_HORZ"), state.end());
    EXPECT_TRUE(outerFrameIs(oracle::kClientArea));
}

// _MOTIF_WM_HINTS: flags, functions, decorations.
constexpr long kMwmFlagFunctions = 1 << 0;
constexpr long kMwmFlagDecorations = 1 << 1;
constexpr long kMwmFuncResize = 1 << 1;
constexpr long kMwmFuncMove = 1 << 2;
constexpr long kMwmFuncMinimize = 1 << 3;
constexpr long kMwmFuncMaximize = 1 << 4;
constexpr long kMwmFuncClose = 1 << 5;
constexpr long kMwmDecorMaximize = 1 << 6;

TEST_F(OpenboxFrame, WindowAsksForNoMaximiseButForResizeMoveMinimiseAndClose)
{
    const std::vector<long> hints = m_view.cardinals(m_program.window(), "_MOTIF_WM_HINTS");
    ASSERT_GE(hints.size(), 3u) << "the window sets no _MOTIF_WM_HINTS";
    ASSERT_TRUE(hints[0] & kMwmFlagFunctions) << "the hints name no functions";
    EXPECT_FALSE(hints[1] & kMwmFuncMaximize) << "the window asks for maximise";
    for (const long function : {kMwmFuncResize, kMwmFuncMove, kMwmFuncMinimize, kMwmFuncClose})
        EXPECT_TRUE(hints[1] & function) << "function bit " << function << " is missing";
    if (hints[0] & kMwmFlagDecorations) {
        EXPECT_FALSE(hints[2] & kMwmDecorMaximize) << "the window asks for a maximise button";
    }

    // Openbox keeps maximise for every resizable normal window whatever the
    // hints say; what it allows is shown, not judged.
    const std::vector<std::string> allowed = m_view.atomNames(m_program.window(), "_NET_WM_ALLOWED_ACTIONS");
    std::cout << "[ figures  ] _NET_WM_ALLOWED_ACTIONS:";
    for (const std::string& action : allowed)
        std::cout << " " << action;
    std::cout << "\n";
    for (const char* action : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_MINIMIZE",
                               "_NET_WM_ACTION_CLOSE"})
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), action), allowed.end()) << action << " is not allowed";
}


// kwin tells the window its frame's borders in an order of its own: the frame
// is placed, not the client, every time.
class KwinFrame : public ManagedFrame {
protected:
    KwinFrame()
        : ManagedFrame(stress::kwin())
    {
    }
};

TEST_F(KwinFrame, OuterFrameStandsAtItsPlaceWithItsSizeRunAfterRun)
{
    EXPECT_TRUE(outerFrameIs(oracle::kClientArea)) << "run 1";
    m_program.process().kill();
    for (int run = 2; run <= 5; ++run) {
        e2e::Program program(m_desktop.display(), m_connection);
        ASSERT_NO_THROW(program.waitUntilReady(&m_view));
        EXPECT_TRUE(outerFrameIs(program, oracle::kClientArea)) << "run " << run;
        program.process().kill();
    }
}

}
