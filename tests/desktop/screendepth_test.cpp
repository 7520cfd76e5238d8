// A screen of fewer than 16 colour bits, which Qt cannot draw on: the
// program says why in one line and ends with exit code 1, without a window
// or a core dump.

#include "child_process.h"
#include "program_environment.h"
#include "virtual_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

using namespace std::chrono_literals;

TEST(EightBitScreen, RefusesInOneLineWithExitCodeOne)
{
    e2e::VirtualDisplay display(8);
    e2e::ChildProcess program(BIO_PROGRAM,
                              e2e::programEnvironment({.display = display.name(), .locale = "ru_RU.UTF-8"}));
    const std::optional<int> status = program.waitForExit(10s);
    ASSERT_TRUE(status) << "still running 10 s later";
    EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 1");
    EXPECT_EQ(program.output(), "biorhythms: the screen has 8-bit colour; the window needs at least 16 bits\n");
}

}
