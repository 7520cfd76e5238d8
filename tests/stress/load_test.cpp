// Ten thousand calculations in one run, each after a change of the birth
// date: every one must show the bars that its table of results gives, and
// the peak memory must not grow with the number of calculations.

#include "calculation_driver.h"
#include "program.h"
#include "virtual_display.h"
#include "window_oracle.h"
#include "x_connection.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sys/wait.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kPresses = 10000;
constexpr int kWarmUpPresses = 100;
// Growth of the peak resident set from the warm-up to the end that still counts as steady.
constexpr long kAllowedGrowthKib = 1024;

TEST(Load, TenThousandCalculationsShowTheirBarsInSteadyMemory)
{
    e2e::VirtualDisplay display;
    e2e::XConnection connection(display.name());
    e2e::Program program(display.name(), connection);
    ASSERT_NO_THROW(program.waitUntilReady());
    connection.focus(program.window());
    stress::CalculationDriver driver(program);

    long warmPeak = 0;
    long warmResident = 0;
    const auto start = Clock::now();
    for (int press = 1; press <= kPresses; ++press) {
        ASSERT_TRUE(driver.pressOnce());
        if (press == kWarmUpPresses) {
            warmPeak = e2e::procStatusKib(program.pid(), "VmHWM").value_or(0);
            warmResident = e2e::procStatusKib(program.pid(), "VmRSS").value_or(0);
        }
    }
    const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    const long peak = e2e::procStatusKib(program.pid(), "VmHWM").value_or(0);
    const long resident = e2e::procStatusKib(program.pid(), "VmRSS").value_or(0);

    std::cout << "[ figures  ] " << driver.presses() << " calculations in " << taken.count() / 1000.0 << " s ("
              << static_cast<double>(taken.count()) / driver.presses() << " ms each)\n"
              << "[ figures  ] VmHWM after " << kWarmUpPresses << ": " << warmPeak << " KiB, after " << kPresses
              << ": " << peak << " KiB (growth " << peak - warmPeak << " KiB)\n"
              << "[ figures  ] VmRSS after " << kWarmUpPresses << ": " << warmResident << " KiB, after "
              << kPresses << ": " << resident << " KiB\n";
    ASSERT_GT(warmPeak, 0) << "cannot read VmHWM of the program";
    EXPECT_LE(peak - warmPeak, kAllowedGrowthKib);

    program.clickAt(oracle::centreOf(oracle::kExitButton));
    const std::optional<int> status = program.process().waitForExit(5s);
    ASSERT_TRUE(status) << "the program did not end after Выход";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << e2e::describeWaitStatus(*status);
}

}
