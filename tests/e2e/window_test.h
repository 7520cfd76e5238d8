#pragma once
// The fixture of the end-to-end tests: a fresh server and program per test,
// under the locale that the test is instantiated with.

#include "program_run.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

class WindowTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;

    ProgramRun& run() { return *m_run; }
    // Ends the current run and starts the program afresh.
    void restart();

private:
    std::optional<ProgramRun> m_run;
};

// The locales every end-to-end test runs under: day-month-year with full stops
// (Russian; German with a two-digit year in its format), month/day/year, and
// the C locale's day-month-name-year.
inline const std::array<std::string, 4> kTestLocales{"ru_RU.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", "C.UTF-8"};
// "ru_RU" for "ru_RU.UTF-8", as the last part of a test's name.
std::string localeTestName(const testing::TestParamInfo<std::string>& info);
