// Every way of ending the program, again and again under a real window
// manager: each must end the process with exit code 0, without a question;
// how long it took is a figure, not a verdict, since a loaded machine takes
// longer.

#include "desktop.h"
#include "keyboard.h"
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
// How long to wait before giving up on the process.
constexpr auto kEndTimeout = 12s;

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

TEST_P(Ending, EndsTheProcessWithCodeZeroEveryTime)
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
        const std::optional<int> status = program.process().waitForExit(kEndTimeout);
        longest = std::max(longest, Clock::now() - start);
        ASSERT_TRUE(status) << "the program was still running " << kEndTimeout.count() << " s later; its output:\n"
                            << program.output();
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

}
