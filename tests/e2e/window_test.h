#pragma once
// The fixture of the end-to-end tests: a fresh server and program per test,
// under the locale that the test is instantiated with.

#include "datetime.h"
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
// Whether the tools and locale that a run needs are there; missing ones fail
// the test, as a skipped end-to-end test looks too much like a passed one.
testing::AssertionResult toolsAndLocaleReady(const std::string& locale);

// A date as the user types it as free text under locale's short date format.
std::string typedDate(const std::string& locale, TCalendarDate date);

// "ru_RU" for "ru_RU.UTF-8", as the last part of a test's name.
std::string localeTestName(const testing::TestParamInfo<std::string>& info);
