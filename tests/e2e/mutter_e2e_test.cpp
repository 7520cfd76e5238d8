// The program native on Wayland under mutter, GNOME's compositor, nested in a
// private Xvfb: Alt+F4 ends it with exit code 0, also while its drop-down
// calendar holds the keyboard, where mutter keeps the key's press for its own
// close binding and closes nothing.

#include "child_process.h"
#include "program_environment.h"
#include "temporary_directory.h"
#include "virtual_display.h"
#include "x_connection.h"
#include "xdotool.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace std::chrono_literals;

constexpr std::string_view kSocket = "biorhythms-mutter-e2e";
// mutter's nested output: an 800 x 600 window at the top-left of the screen.
constexpr e2e::Rect kOutput{0, 0, 800, 600};

class UnderMutter : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        const auto mutter = e2e::findOnPath("mutter");
        ASSERT_TRUE(mutter) << "mutter not found: install the Debian package mutter";
        const auto session = e2e::findOnPath("dbus-run-session");
        ASSERT_TRUE(session) << "dbus-run-session not found: install the Debian package dbus-daemon";
        const std::string runtime = "XDG_RUNTIME_DIR=" + m_runtime.path().string();
        // A session bus of its own, which mutter needs; no Xwayland.
        m_mutter.emplace(*session,
                         e2e::programEnvironment({.display = m_display.name(), .home = m_runtime.path(), .more = {runtime}}),
                         std::vector<std::string>{"--", *mutter, "--nested", "--wayland", "--no-x11",
                                                  "--wayland-display=" + std::string(kSocket)});
        const e2e::Image empty = m_connection.capture(m_connection.root(), kOutput);
        ASSERT_TRUE(e2e::waitFor([&] { return std::filesystem::exists(m_runtime.path() / kSocket); }, 20s))
            << "mutter did not come up within 20 s; its output:\n" << m_mutter->output();
        // mutter gives the keyboard to the window under the pointer.
        e2e::runXdotool(m_display.name(), {"mousemove", "400", "300"});
        ASSERT_TRUE(m_connection.waitForChange(m_connection.root(), kOutput, empty, 20s)
                    && m_connection.waitForStill(m_connection.root(), kOutput, 300ms, 10s))
            << "mutter showed no output within 20 s; its output:\n" << m_mutter->output();
        const e2e::Image bare = m_connection.capture(m_connection.root(), kOutput);

        // No DISPLAY: the program chooses Wayland itself.
        m_program.emplace(BIO_PROGRAM, e2e::programEnvironment({.locale = "C.UTF-8",
                                                                .home = m_runtime.path(),
                                                                .more = {"WAYLAND_DISPLAY=" + std::string(kSocket),
                                                                         runtime}}));
        ASSERT_TRUE(m_connection.waitForChange(m_connection.root(), kOutput, bare, 10s) && settle())
            << "no window within 10 s; the program's output:\n" << m_program->output();
    }

    bool settle() { return m_connection.waitForStill(m_connection.root(), kOutput, 300ms, 10s); }
    e2e::Image output() { return m_connection.capture(m_connection.root(), kOutput); }
    bool changedFrom(const e2e::Image& before)
    {
        return m_connection.waitForChange(m_connection.root(), kOutput, before, 5s) && settle();
    }
    const std::string& display() const { return m_display.name(); }

    // Whether the program ended with exit code 0 within 10 s.
    testing::AssertionResult endsWithZero()
    {
        const auto status = m_program->waitForExit(10s);
        if (!status)
            return testing::AssertionFailure() << "still running 10 s after Alt+F4";
        if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
            return testing::AssertionFailure() << e2e::describeWaitStatus(*status) << "\n" << m_program->output();
        return testing::AssertionSuccess();
    }

private:
    e2e::VirtualDisplay m_display;
    e2e::XConnection m_connection{m_display.name()};
    e2e::TemporaryDirectory m_runtime;
    std::optional<e2e::ChildProcess> m_mutter;
    std::optional<e2e::ChildProcess> m_program;
};

TEST_P(UnderMutter, AltF4EndsTheProgramWithZero)
{
    if (GetParam()) {
        // The birth date has the focus; F4 held as a person holds it drops its calendar down.
        const e2e::Image closed = output();
        e2e::runXdotool(display(), {"keydown", "F4", "sleep", "0.1", "keyup", "F4"});
        ASSERT_TRUE(changedFrom(closed)) << "F4 dropped no calendar down";
    }
    // Pressed and released as a person does: Alt, F4, then F4 up before Alt.
    e2e::runXdotool(display(), {"keydown", "alt", "keydown", "F4", "keyup", "F4", "keyup", "alt"});
    EXPECT_TRUE(endsWithZero());
}

INSTANTIATE_TEST_SUITE_P(Calendar, UnderMutter, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& open) { return open.param ? "Open" : "Closed"; });

}
