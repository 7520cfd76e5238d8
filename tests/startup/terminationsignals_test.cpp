// Termination signals on a hostile start: a bus or an X server that never
// answers, standard error closed without a runtime directory. The window
// comes up, or the program is stuck where nothing can be lost yet; either
// way the first signal ends it with exit code 0.

#include "child_process.h"
#include "listeners.h"
#include "program_environment.h"
#include "temporary_directory.h"
#include "virtual_display.h"
#include "x_connection.h"

#include <gtest/gtest.h>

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

using desktop::SilentListener;

// A display number no X server uses, answered by a silent listener in the
// abstract namespace, where Xlib and xcb look first.
struct SilentDisplay {
    SilentDisplay()
    {
        for (int number = 59100 + ::getpid() % 500; !listener; ++number) {
            try {
                listener.emplace(std::string(1, '\0') + "/tmp/.X11-unix/X" + std::to_string(number));
                name = ":" + std::to_string(number);
            } catch (const std::runtime_error&) {
                if (number > 59900)
                    throw;
            }
        }
    }
    std::optional<SilentListener> listener;
    std::string name;
};

enum class Hostility { SilentBus, SilentAccessibilityBus, SilentDisplay, ClosedStderrWithoutRuntimeDirectory };

struct HostileStart {
    const char* name;
    Hostility hostility;
    // Whether the window comes up, so that the signal finds the message loop
    // running; otherwise it comes while the start is stuck.
    bool window;
};

const HostileStart kHostileStarts[] = {
    // Not used once it has not answered within two seconds.
    {"SilentSessionBus", Hostility::SilentBus, true},
    // A session bus that answers, and an accessibility bus named by the
    // user that does not: Qt would connect to that one at once.
    {"SilentAccessibilityBus", Hostility::SilentAccessibilityBus, true},
    // Stuck before the application object exists.
    {"SilentXServer", Hostility::SilentDisplay, false},
    // Qt's warning about the missing runtime directory would go to the X connection.
    {"StderrClosedAndNoRuntimeDirectory", Hostility::ClosedStderrWithoutRuntimeDirectory, true},
};

struct TerminationSignal {
    const char* name;
    int number;
};

const TerminationSignal kTerminationSignals[] = {{"Sigterm", SIGTERM}, {"Sigint", SIGINT}, {"Sighup", SIGHUP}};

void PrintTo(const HostileStart& start, std::ostream* out)
{
    *out << start.name;
}

void PrintTo(const TerminationSignal& signal, std::ostream* out)
{
    *out << signal.name;
}

class OnAHostileStart : public testing::TestWithParam<std::tuple<HostileStart, TerminationSignal>> {};

// A bus or display that never answers holds the window up for a moment at
// most; a program stuck where nothing can be lost yet, or running, ends on
// the first termination signal with exit code 0.
TEST_P(OnAHostileStart, ShowsItsWindowOrEndsOnTheFirstSignalWithExitCodeZero)
{
    const auto& [start, signal] = GetParam();
    const e2e::TemporaryDirectory scratch;
    e2e::VirtualDisplay display;
    e2e::XConnection connection(display.name());
    std::optional<SilentListener> bus;
    std::optional<e2e::ChildProcess> sessionBus;
    std::optional<SilentDisplay> silentDisplay;
    e2e::Environment environment{.display = display.name(), .locale = "ru_RU.UTF-8", .home = scratch.path()};
    // The program through the shell, which sets its limits and streams and then becomes it.
    std::string shell = "exec \"$0\"";
    switch (start.hostility) {
    case Hostility::SilentBus:
        bus.emplace((scratch.path() / "bus").string());
        environment.bus = "unix:path=" + (scratch.path() / "bus").string();
        environment.more = {"XDG_RUNTIME_DIR=" + scratch.path().string()};
        break;
    case Hostility::SilentAccessibilityBus: {
        const std::string address = "unix:path=" + (scratch.path() / "session").string();
        sessionBus.emplace("/usr/bin/dbus-daemon", std::vector<std::string>{e2e::pathVariable()},
                           std::vector<std::string>{"--session", "--nofork", "--address=" + address});
        for (const auto deadline = Clock::now() + 5s; !fs::exists(scratch.path() / "session");)
            ASSERT_LT(Clock::now(), deadline) << "the session bus did not start: " << sessionBus->output();
        bus.emplace((scratch.path() / "a11y").string());
        environment.bus = address;
        environment.more = {"AT_SPI_BUS_ADDRESS=unix:path=" + (scratch.path() / "a11y").string()};
        break;
    }
    case Hostility::SilentDisplay:
        silentDisplay.emplace();
        environment.display = silentDisplay->name;
        break;
    case Hostility::ClosedStderrWithoutRuntimeDirectory:
        shell += " 2>&-";
        break;
    }
    const auto begin = Clock::now();
    e2e::ChildProcess program("/bin/sh", e2e::programEnvironment(environment), {"-c", shell, BIO_PROGRAM});

    if (start.window) {
        // Short of the wait without a limit that Qt would have for a silent bus.
        const e2e::WindowId window = connection.waitForWindow(program.pid(), 10s);
        const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin);
        ASSERT_NE(window, e2e::kNoWindow) << "no window within 10 s; the program's output:\n" << program.output();
        std::cout << "[ figures  ] " << start.name << ": window mapped " << taken.count() << " ms after the start\n";
        ASSERT_TRUE(connection.waitForFirstPaint(window, 5s)) << program.output();
    } else {
        SilentListener& silent = bus ? *bus : *silentDisplay->listener;
        ASSERT_TRUE(silent.waitForClient(5s)) << "the program never connected; its output:\n" << program.output();
        // Past the moment the program would give up waiting on a bus of its own accord.
        std::this_thread::sleep_for(500ms);
        ASSERT_FALSE(program.waitForExit(0ms)) << "the program ended before the signal: " << program.output();
    }

    ::kill(program.pid(), signal.number);
    const std::optional<int> status = program.waitForExit(5s);
    ASSERT_TRUE(status) << "still running 5 s after the first " << signal.name;
    EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 0") << program.output();
}

INSTANTIATE_TEST_SUITE_P(Starts, OnAHostileStart,
                         testing::Combine(testing::ValuesIn(kHostileStarts), testing::ValuesIn(kTerminationSignals)),
                         [](const auto& row) {
                             return std::string(std::get<0>(row.param).name) + std::get<1>(row.param).name;
                         });

}
