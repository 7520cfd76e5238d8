// The program under valgrind's memcheck from start to "Выход", with a
// thousand calculations and one error box for a rejected typed date in
// between: no memory error and nothing definitely or possibly lost, apart
// from the system libraries' own suppressed reports.

#include "calculation_driver.h"
#include "keyboard.h"
#include "program.h"
#include "temporary_directory.h"
#include "virtual_display.h"
#include "window_oracle.h"
#include "x_connection.h"
#include "xdotool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/wait.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A block lost on each calculation would add up to about a thousand blocks in the leak report,
// which sets it apart from a one-time loss.
constexpr int kPresses = 1000;

std::string readText(const std::filesystem::path& path)
{
    // A file that cannot be opened is not reported here: the result is then an empty text, which
    // the last check of the test rejects because it holds no error summary.
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The summary lines of a memcheck log: errors, leaks and the suppressions used.
std::string summaryOf(const std::string& log)
{
    std::istringstream lines(log);
    std::string line;
    std::string summary;
    bool inSuppressionList = false;
    while (std::getline(lines, line)) {
        const bool used = line.find("used_suppression:") != std::string::npos;
        if (used)
            inSuppressionList = true;
        // One condition for all the markers, so a line that holds two of them, as the error
        // summary does with its suppressed count, is copied once. The part "lost:" covers
        // definitely, indirectly and possibly lost alike.
        if (used || line.find("ERROR SUMMARY") != std::string::npos || line.find("lost:") != std::string::npos
            || line.find("reachable:") != std::string::npos || line.find("suppressed:") != std::string::npos
            || line.find("All heap blocks") != std::string::npos
            || line.find("in use at exit") != std::string::npos)
            summary += line + "\n";
        else if (inSuppressionList && line.find("used_suppression") == std::string::npos)
            inSuppressionList = false;
    }
    return summary;
}

TEST(Memcheck, CalculationsErrorBoxAndExitLeaveNoErrorAndNoLeak)
{
    const std::optional<std::string> valgrind = e2e::findOnPath("valgrind");
    ASSERT_TRUE(valgrind) << "valgrind is not on PATH: install the Debian package valgrind";
    // Declared before the program, so it is destroyed after it: the directory is still there for
    // as long as memcheck may write its log.
    e2e::TemporaryDirectory logs;
    const std::filesystem::path log = logs.path() / "memcheck.log";

    e2e::ProgramOptions options;
    // The leak kinds named here count as errors, and any error turns the exit code into 1, so the
    // exit code alone tells whether the run was clean. -v makes memcheck list the suppressions it
    // used, and the log file keeps its report apart from the program's output.
    options.wrapper = {*valgrind,
                       "--tool=memcheck",
                       "--leak-check=full",
                       "--show-leak-kinds=definite,possible",
                       "--errors-for-leak-kinds=definite,possible",
                       "--error-exitcode=1",
                       "--num-callers=40",
                       "--suppressions=" BIO_VALGRIND_SUPPRESSIONS,
                       "-v",
                       "--log-file=" + log.string()};
    // Everything runs some thirty times slower under memcheck.
    options.startTimeout = 180s;
    // The same limit is given to the window waits and the ping further down.
    options.reactionTimeout = 60s;

    e2e::VirtualDisplay display;
    e2e::XConnection connection(display.name());
    e2e::Program program(display.name(), connection, options);
    ASSERT_NO_THROW(program.waitUntilReady()) << readText(log);
    // No window manager is handed to waitUntilReady here, so the test itself gives the window the
    // keyboard.
    connection.focus(program.window());
    stress::CalculationDriver driver(program);

    const auto start = Clock::now();
    for (int press = 1; press <= kPresses; ++press)
        ASSERT_TRUE(driver.pressOnce());

    // F2 opens the free text of the target date, and Return has the typed text converted; "abc" is
    // no date, so the error box comes up.
    program.clickAt(oracle::kTargetDateText);
    e2e::pressKeys(program.display(), {"F2"});
    e2e::typeText(program.display(), "abc");
    e2e::pressKeys(program.display(), {"Return"});
    const e2e::WindowId main = program.window();
    // The main window belongs to the same process, so the condition has to rule it out.
    const e2e::WindowId box = connection.waitForWindow(program.pid(), options.reactionTimeout,
                                                    [main](e2e::WindowId window) { return window != main; });
    ASSERT_NE(box, e2e::kNoWindow) << "no error box after typing abc";
    connection.focus(box);
    // An answer shows that the box is handling events, so the Return that follows is not sent too
    // early.
    ASSERT_TRUE(connection.ping(box, options.reactionTimeout));
    e2e::pressKeys(program.display(), {"Return"});
    // The box has to be gone before the exit button is clicked, since the main window takes no
    // input while a modal box is open.
    ASSERT_TRUE(connection.waitForWindowGone(box, options.reactionTimeout)) << "the error box stayed open";

    connection.focus(main);
    program.clickAt(oracle::centreOf(oracle::kExitButton));
    // Memcheck searches the whole heap for leaks when the process exits, so the end needs a far
    // longer limit than a reaction to input.
    const std::optional<int> status = program.process().waitForExit(600s);
    const auto taken = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start);
    ASSERT_TRUE(status) << "the program did not end after Выход";

    // Read after the exit, because memcheck writes its leak and error summaries last.
    const std::string text = readText(log);
    std::cout << "[ figures  ] " << driver.presses() << " calculations, one error box and the exit under memcheck in "
              << taken.count() << " s\n"
              << summaryOf(text);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << "memcheck found errors (" << e2e::describeWaitStatus(*status) << "); its log:\n" << text;
    // Checked besides the exit code, so that a log that is empty or was cut short fails as well.
    EXPECT_NE(text.find("ERROR SUMMARY: 0 errors"), std::string::npos) << text;
}

}
