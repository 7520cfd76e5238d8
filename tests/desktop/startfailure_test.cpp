// However little memory the program may take (ulimit -v), it never aborts:
// it shows its window, or refuses to start in one line under its title with
// exit code 1, or the dynamic loader refuses to load it with a message of
// its own; where Qt itself waits for a thread it could not start, the first
// signal ends the wait with exit code 0, as at any moment of the start.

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

namespace {

using namespace std::chrono_literals;

class UnderAMemoryLimit : public testing::TestWithParam<int> {};

TEST_P(UnderAMemoryLimit, TheProgramRunsOrRefusesButNeverAborts)
{
    const int limitKib = GetParam();
    e2e::VirtualDisplay display;
    e2e::XConnection connection(display.name());
    const e2e::TemporaryDirectory home;
    e2e::ChildProcess program(
        "/bin/sh", e2e::programEnvironment({.display = display.name(), .locale = "ru_RU.UTF-8", .home = home.path()}),
        {"-c", "ulimit -v " + std::to_string(limitKib) + "; exec \"$0\"", BIO_PROGRAM});
    // Until it ends, or shows its window, or 5 s have passed.
    std::optional<int> status;
    for (int step = 0; step < 50 && !status; ++step) {
        if (connection.waitForWindow(program.pid(), 100ms) != e2e::kNoWindow)
            break;
        status = program.waitForExit(0ms);
    }
    const std::string output = program.output();
    const char* outcome = "refused";
    if (!status) {
        outcome = "ran, or waits inside Qt; ended by SIGTERM";
        ::kill(program.pid(), SIGTERM);
        status = program.waitForExit(5s);
        ASSERT_TRUE(status) << "still running 5 s after SIGTERM";
        EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 0") << program.output();
    } else if (output.find("error while loading shared libraries") != std::string::npos) {
        outcome = "not loaded";
        EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 127") << output;
    } else {
        EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 1") << output;
        // The refusal is the last line, whatever Qt warned of before it.
        const std::size_t lastLine = output.rfind('\n', output.size() - 2);
        EXPECT_EQ(output.compare(lastLine == std::string::npos ? 0 : lastLine + 1, 12, "biorhythms: "), 0) << output;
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

}
