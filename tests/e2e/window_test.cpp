/*
 * Gives each test its own ProgramRun and ends it afterwards. SetUp checks the tools and the locale
 * before restart builds the run; TearDown prints what the program wrote if the test failed, then
 * drops the run. The free functions derive typed dates and test-name suffixes from a locale name.
 */
#include "window_test.h"

#include "child_process.h"

#include <cstdio>
#include <exception>
#include <iostream>

void WindowTest::SetUp()
{
    ASSERT_TRUE(toolsAndLocaleReady(GetParam()));
    restart();
}

void WindowTest::restart()
{
    m_run.reset();
    try {
        // If the constructor throws, m_run stays empty, so TearDown has to test it before use.
        m_run.emplace(GetParam());
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }
}

void WindowTest::TearDown()
{
    if (m_run && HasFailure()) {
        const std::string output = m_run->process().output();
        if (!output.empty())
            std::cout << "The program's output:\n" << output << "\n";
    }
    m_run.reset();
}

testing::AssertionResult toolsAndLocaleReady(const std::string& locale)
{
    if (!e2e::findOnPath("Xvfb"))
        return testing::AssertionFailure() << "Xvfb is not on PATH: install the Debian package xvfb";
    if (!e2e::findOnPath("xdotool"))
        return testing::AssertionFailure() << "xdotool is not on PATH: install the Debian package xdotool";
    if (!e2e::localeInstalled(locale))
        return testing::AssertionFailure() << "the locale " << locale
                                           << " is not installed: enable it in /etc/locale.gen and run locale-gen";
    return testing::AssertionSuccess();
}

// 21 April 2008 becomes 21.04.2008, 2008.04.21, 4/21/2008 or, for C.UTF-8, 21 4 2008.
std::string typedDate(const std::string& locale, TCalendarDate date)
{
    char text[16];
    if (locale.starts_with("ru_RU") || locale.starts_with("de_DE") || locale.starts_with("bg_BG"))
        std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.Day, date.Month, date.Year);
    else if (locale.starts_with("hu_HU") || locale.starts_with("ko_KR"))
        std::snprintf(text, sizeof text, "%04d.%02d.%02d", date.Year, date.Month, date.Day);
    else if (locale.starts_with("en_US"))
        std::snprintf(text, sizeof text, "%d/%d/%04d", date.Month, date.Day, date.Year);
    else
        std::snprintf(text, sizeof text, "%d %d %04d", date.Day, date.Month, date.Year);
    return text;
}

std::string localeTestName(const testing::TestParamInfo<std::string>& info)
{
    // Googletest accepts only letters, digits and underscores here, so the codeset has to go;
    // without a full stop the whole name stays.
    return info.param.substr(0, info.param.find('.'));
}
