// However little memory the program may take (ulimit -v), it never aborts
// nor waits for good: within seconds it shows its window, or refuses to
// start in one line under its title with exit code 1, or the dynamic loader
// refuses to load it with a message of its own. A fault of its own is a
// crash whatever the limit: one line names the signal, which then ends it.

#include "child_process.h"
#include "program_environment.h"
#include "temporary_directory.h"
#include "virtual_display.h"
#include "x_connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <optional>
#include <string>
#include <sys/wait.h>

namespace {

using namespace std::chrono_literals;

// The program under a limit of the address space, through the shell, which
// sets it and then becomes the program; no limit where limitKib is 0.
e2e::ChildProcess startUnderLimit(const e2e::VirtualDisplay& display, const e2e::TemporaryDirectory& home,
                                  int limitKib, std::vector<std::string> more = {})
{
    return e2e::ChildProcess(
        "/bin/sh",
        e2e::programEnvironment(
            {.display = display.name(), .locale = "ru_RU.UTF-8", .home = home.path(), .more = std::move(more)}),
        {"-c", (limitKib ? "ulimit -v " + std::to_string(limitKib) + "; " : std::string()) + "ulimit -c 0; exec \"$0\"",
         BIO_PROGRAM});
}

std::string lastLine(const std::string& output)
{
    const std::size_t end = output.empty() || output.back() != '\n' ? output.size() : output.size() - 1;
    const std::size_t start = output.rfind('\n', end == 0 ? 0 : end - 1);
    return output.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

class UnderAMemoryLimit : public testing::TestWithParam<int> {};

TEST_P(UnderAMemoryLimit, TheProgramRunsOrRefusesButNeverAbortsNorWaits)
{
    const int limitKib = GetParam();
    e2e::VirtualDisplay display;
    e2e::XConnection connection(display.name());
    const e2e::TemporaryDirectory home;
    e2e::ChildProcess program = startUnderLimit(display, home, limitKib);
    // Until it ends or shows its window; a wait of 20 s is one for good.
    std::optional<int> status;
    bool window = false;
    for (int step = 0; step < 200 && !status && !window; ++step) {
        window = connection.waitForWindow(program.pid(), 100ms) != e2e::kNoWindow;
        status = program.waitForExit(0ms);
    }
    const std::string output = program.output();
    const char* outcome = "refused";
    if (window && !status) {
        outcome = "ran; ended by SIGTERM";
        ::kill(program.pid(), SIGTERM);
        status = program.waitForExit(5s);
        ASSERT_TRUE(status) << "still running 5 s after SIGTERM";
        EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 0") << program.output();
    } else if (!status) {
        FAIL() << "neither a window nor an end within 20 s; the program's output:\n" << output;
    } else if (output.find("error while loading shared libraries") != std::string::npos) {
        outcome = "not loaded";
        EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 127") << output;
    } else {
        EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 1") << output;
        // The refusal is the last line, whatever Qt said before it.
        EXPECT_EQ(lastLine(output).rfind("biorhythms: ", 0), 0u) << output;
        EXPECT_EQ(output.back(), '\n') << output;
    }
    std::cout << "[ figures  ] ulimit -v " << limitKib << ": " << outcome << "\n";
}

std::string limitName(const testing::TestParamInfo<int>& limit)
{
    return std::to_string(limit.param) + "KiB";
}

// From where the loader fails to well past where the window always comes up.
INSTANTIATE_TEST_SUITE_P(EveryTwentyMegabytes, UnderAMemoryLimit, testing::Range(60000, 400001, 20000), limitName);
// The long run: every 2 MB of the same range.
INSTANTIATE_TEST_SUITE_P(EveryTwoMegabytes, UnderAMemoryLimit, testing::Range(60000, 400001, 2000), limitName);

// A fault of the program's own, brought about on its main thread by a
// library preloaded for the test (SIGUSR2 sets it off): a write through a
// null pointer at 0x718, as a handler's would be, or a recursion that runs
// out of stack.
struct Fault {
    const char* name;
    const char* kind;      // what the preloaded library does
    int limitKib;          // 0: no limit
    const char* line;      // how the last line begins
};

const Fault kFaults[] = {
    // Far below the limit: nothing was short of memory.
    {"NullPointerUnderALimit", "null", 2000000, "biorhythms: crashed: SIGSEGV at 0x718"},
    {"NullPointerWithoutALimit", "null", 0, "biorhythms: crashed: SIGSEGV at 0x718"},
    // The line is written on a stack of its own, the one in use being full.
    {"StackOverflowUnderALimit", "stack", 2000000, "biorhythms: crashed: SIGSEGV at 0x"},
};

void PrintTo(const Fault& fault, std::ostream* out)
{
    *out << fault.name;
}

class WhenItFaults : public testing::TestWithParam<Fault> {};

TEST_P(WhenItFaults, ACrashNamesItsSignalAndEndsByIt)
{
    e2e::VirtualDisplay display;
    e2e::XConnection connection(display.name());
    const e2e::TemporaryDirectory home;
    e2e::ChildProcess program = startUnderLimit(
        display, home, GetParam().limitKib,
        {"LD_PRELOAD=" BIO_FAULT_LIBRARY, std::string("BIO_TEST_FAULT=") + GetParam().kind});
    const e2e::WindowId window = connection.waitForWindow(program.pid(), 10s);
    ASSERT_TRUE(window != e2e::kNoWindow && connection.waitForFirstPaint(window, 10s))
        << "no window within 10 s; the program's output:\n" << program.output();

    ::kill(program.pid(), SIGUSR2);
    const std::optional<int> status = program.waitForExit(10s);
    ASSERT_TRUE(status) << "still running 10 s after the fault";
    EXPECT_EQ(e2e::describeWaitStatus(*status), e2e::describeWaitStatus(SIGSEGV)) << program.output();
    EXPECT_EQ(lastLine(program.output()).rfind(GetParam().line, 0), 0u) << program.output();
}

INSTANTIATE_TEST_SUITE_P(Faults, WhenItFaults, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& row) { return std::string(row.param.name); });

}
