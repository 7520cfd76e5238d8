// Qt's messages: they reach standard error as Qt writes them, those that
// QT_DEBUG_PLUGINS and QT_LOGGING_RULES ask for too; a display that cannot
// be opened is named in one line after them and the program ends with exit
// code 1; one that goes away while the program runs ends it with exit code
// 0, as the end of a session does.

#include "child_process.h"
#include "program_environment.h"
#include "temporary_directory.h"
#include "virtual_display.h"
#include "x_connection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <poll.h>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Qt writes every message of its own under this pattern, whatever its words:
// its debug messages can be told from the others.
const std::string kQtsPattern = "QT_MESSAGE_PATTERN=qt %{type}: %{message}";

std::vector<std::string> linesOf(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Whether output ends with line, the program's one: no line before it is the
// program's (none begins with its title), whatever Qt wrote.
testing::AssertionResult isQtsThenOnly(const std::string& output, const std::string& line)
{
    const std::vector<std::string> lines = linesOf(output);
    if (lines.empty() || lines.back() != line || output.back() != '\n')
        return testing::AssertionFailure() << "the last line is not \"" << line << "\":\n" << output;
    const std::string title = line.substr(0, line.find(": ") + 2);
    for (std::size_t index = 0; index + 1 < lines.size(); ++index) {
        if (lines[index].rfind(title, 0) == 0)
            return testing::AssertionFailure() << "line " << index + 1 << " is the program's too:\n" << output;
    }
    return testing::AssertionSuccess();
}

std::size_t qtsDebugLines(const std::string& output)
{
    const std::vector<std::string> lines = linesOf(output);
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("qt debug: ", 0) == 0; }));
}

struct UnusableDisplay {
    const char* name;
    std::vector<std::string> environment;
    // What the one line of output names.
    const char* named;
};

// XDG_RUNTIME_DIR, where a Wayland client looks for its compositor, is added by the test.
const UnusableDisplay kUnusableDisplays[] = {
    {"DeadServer", {"DISPLAY=:59001"}, "DISPLAY=:59001"},
    {"Garbage", {"DISPLAY=garbage"}, "DISPLAY=garbage"},
    // A stale address left over from a remote session.
    {"UnreachableTcp", {"DISPLAY=127.0.0.1:59002.0"}, "DISPLAY=127.0.0.1:59002.0"},
    {"XcbForcedWithoutDisplay", {"QT_QPA_PLATFORM=xcb"}, "QT_QPA_PLATFORM=xcb, DISPLAY is not set"},
    {"NoCompositor", {"WAYLAND_DISPLAY=biorhythms-test-none"}, "WAYLAND_DISPLAY=biorhythms-test-none"},
    {"UnknownPlatform", {"QT_QPA_PLATFORM=nosuchplatform", "DISPLAY=:59003"}, "QT_QPA_PLATFORM=nosuchplatform, DISPLAY=:59003"},
};

class OnUnusableDisplay : public testing::TestWithParam<UnusableDisplay> {};

TEST_P(OnUnusableDisplay, SaysWhichDisplayInOneLineAfterQtAndEndsWithExitCodeOne)
{
    const e2e::TemporaryDirectory runtime;
    std::vector<std::string> more = GetParam().environment;
    more.insert(more.end(), {"XDG_RUNTIME_DIR=" + runtime.path().string(), kQtsPattern});
    e2e::ChildProcess program(BIO_PROGRAM, e2e::programEnvironment(
                                               {.locale = "ru_RU.UTF-8", .home = runtime.path(), .more = more}));

    const std::optional<int> status = program.waitForExit(10s);
    ASSERT_TRUE(status) << "still running 10 s later";
    EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 1");
    EXPECT_TRUE(isQtsThenOnly(program.output(), std::string("biorhythms: cannot open the display (")
                                                      + GetParam().named + ")"));
}

// The plugin search that a user with a display problem is asked to send:
// Qt writes it, and the refusal follows it.
TEST(WhatTheUserAsksQtFor, ReachesStandardErrorBeforeTheRefusal)
{
    const e2e::TemporaryDirectory runtime;
    e2e::ChildProcess program(
        BIO_PROGRAM,
        e2e::programEnvironment({.locale = "ru_RU.UTF-8",
                                 .home = runtime.path(),
                                 .more = {"DISPLAY=:59006", "XDG_RUNTIME_DIR=" + runtime.path().string(),
                                          "QT_DEBUG_PLUGINS=1", kQtsPattern}}));

    const std::optional<int> status = program.waitForExit(10s);
    ASSERT_TRUE(status) << "still running 10 s later";
    EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 1");
    EXPECT_TRUE(isQtsThenOnly(program.output(), "biorhythms: cannot open the display (DISPLAY=:59006)"));
    EXPECT_GT(qtsDebugLines(program.output()), 0u) << program.output();
}

// Asked for by either setting, Qt's debug messages reach standard error
// while the window opens and runs.
TEST(WhatTheUserAsksQtFor, ReachesStandardErrorWhileTheWindowIsOpen)
{
    for (const char* setting : {"QT_DEBUG_PLUGINS=1", "QT_LOGGING_RULES=qt.*.debug=true"}) {
        SCOPED_TRACE(setting);
        const e2e::TemporaryDirectory home;
        e2e::VirtualDisplay display;
        e2e::XConnection connection(display.name());
        e2e::ChildProcess program(BIO_PROGRAM,
                                  e2e::programEnvironment({.display = display.name(),
                                                           .locale = "ru_RU.UTF-8",
                                                           .home = home.path(),
                                                           .more = {setting, kQtsPattern}}));
        const e2e::WindowId window = connection.waitForWindow(program.pid(), 10s);
        ASSERT_TRUE(window != e2e::kNoWindow && connection.waitForFirstPaint(window, 10s))
            << "no window within 10 s; the program's output:\n" << program.output();
        EXPECT_GT(qtsDebugLines(program.output()), 0u) << program.output();
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, OnUnusableDisplay, testing::ValuesIn(kUnusableDisplays),
                         [](const testing::TestParamInfo<UnusableDisplay>& row) { return row.param.name; });

enum class StartedAs { Itself, ACopy, ALink };

struct Refusal {
    const char* name;
    StartedAs startedAs;
    std::vector<std::string> environment;
    const char* line;
};

// The line begins with the title of the executable file, whatever name the
// program was started under: a copy has a title of its own, a link has the
// program's. XDG_RUNTIME_DIR is added by the test; what Qt says comes before.
const Refusal kRefusals[] = {
    {"NoDisplay", StartedAs::Itself, {},
     "biorhythms: no display to open the window on (DISPLAY is not set)"},
    {"CopyWithoutDisplay", StartedAs::ACopy, {},
     "Kalender: no display to open the window on (DISPLAY is not set)"},
    {"CopyOnDeadServer", StartedAs::ACopy, {"DISPLAY=:59004"},
     "Kalender: cannot open the display (DISPLAY=:59004)"},
    {"LinkOnDeadServer", StartedAs::ALink, {"DISPLAY=:59005"},
     "biorhythms: cannot open the display (DISPLAY=:59005)"},
};

class RefusingToStart : public testing::TestWithParam<Refusal> {};

TEST_P(RefusingToStart, WritesOneLineUnderTheExecutablesTitleAfterQtAndEndsWithExitCodeOne)
{
    const e2e::TemporaryDirectory scratch;
    fs::path program = BIO_PROGRAM;
    switch (GetParam().startedAs) {
    case StartedAs::Itself:
        break;
    case StartedAs::ACopy:
        program = scratch.path() / "KALENDER.bin";
        fs::copy_file(BIO_PROGRAM, program);
        break;
    case StartedAs::ALink:
        program = scratch.path() / "Other.bin";
        fs::create_symlink(fs::absolute(BIO_PROGRAM), program);
        break;
    }
    std::vector<std::string> more = GetParam().environment;
    more.insert(more.end(), {"XDG_RUNTIME_DIR=" + scratch.path().string(), kQtsPattern});
    e2e::ChildProcess child(program.string(), e2e::programEnvironment(
                                                  {.locale = "ru_RU.UTF-8", .home = scratch.path(), .more = more}));

    const std::optional<int> status = child.waitForExit(10s);
    ASSERT_TRUE(status) << "still running 10 s later";
    EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 1");
    EXPECT_TRUE(isQtsThenOnly(child.output(), GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusingToStart, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& row) { return row.param.name; });

// Without a session manager, an X session ends by its server going away: the
// program ends as it does at the end of a session, with exit code 0.
TEST(WhenTheDisplayGoesAway, TheProgramEndsWithExitCodeZero)
{
    const e2e::TemporaryDirectory home;
    e2e::VirtualDisplay display;
    std::optional<e2e::XConnection> connection(display.name());
    e2e::ChildProcess program(BIO_PROGRAM,
                              e2e::programEnvironment(
                                  {.display = display.name(), .locale = "ru_RU.UTF-8", .home = home.path()}));
    const e2e::WindowId window = connection->waitForWindow(program.pid(), 10s);
    ASSERT_TRUE(window != e2e::kNoWindow && connection->waitForFirstPaint(window, 10s))
        << "no window within 10 s; the program's output:\n" << program.output();
    // Xlib ends a client whose server has gone: this one leaves first.
    connection.reset();

    display.stop();
    const std::optional<int> status = program.waitForExit(5s);
    ASSERT_TRUE(status) << "still running 5 s after its display went away";
    EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 0") << program.output();
    EXPECT_EQ(program.output().find("connection broke"), std::string::npos) << program.output();
}

}
