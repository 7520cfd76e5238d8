#include "window_test.h"

#include "child_process.h"

#include <exception>
#include <iostream>

void WindowTest::SetUp()
{
    // Missing tools fail the test: a skipped end-to-end test looks too much like a passed one.
    ASSERT_TRUE(e2e::findOnPath("Xvfb")) << "Xvfb is not on PATH: install the Debian package xvfb";
    ASSERT_TRUE(e2e::findOnPath("xdotool")) << "xdotool is not on PATH: install the Debian package xdotool";
    ASSERT_TRUE(e2e::localeInstalled(GetParam()))
        << "the locale " << GetParam() << " is not installed: enable it in /etc/locale.gen and run locale-gen";
    restart();
}

void WindowTest::restart()
{
    m_run.reset();
    try {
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

std::string localeTestName(const testing::TestParamInfo<std::string>& info)
{
    return info.param.substr(0, info.param.find('.'));
}
