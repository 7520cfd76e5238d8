// Termination signals on a hostile start: a bus or an X server that never
// answers, standard error closed without a runtime directory. The window
// comes up, or the program is stuck where nothing can be lost yet; either
// way the first signal ends it with exit code 0.

#include "child_process.h"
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

// A listener that takes connections and never answers: a session bus, or
// an X server, whose daemon hangs.
class SilentListener {
public:
    // On a socket file, or in the abstract namespace when path begins with '\0'.
    explicit SilentListener(const std::string& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (path[0] ? 1 : 0));
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(m_listener, 4) != 0) {
            if (m_listener >= 0)
                ::close(m_listener);
            throw std::runtime_error("cannot listen on " + path);
        }
    }
    ~SilentListener()
    {
        for (const int fd : m_clients)
            ::close(fd);
        ::close(m_listener);
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    // Whether a client has connected and begun to speak within timeout.
    bool waitForClient(std::chrono::milliseconds timeout)
    {
        pollfd listening{m_listener, POLLIN, 0};
        if (::poll(&listening, 1, static_cast<int>(timeout.count())) != 1)
            return false;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return false;
        m_clients.push_back(client);
        pollfd speaking{client, POLLIN, 0};
        return ::poll(&speaking, 1, static_cast<int>(timeout.count())) == 1;
    }

private:
    int m_listener = -1;
    std::vector<int> m_clients;
};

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
    // Not used once it has not answered within a quarter of a second.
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
        // Well short of the 25 s that D-Bus would wait for a silent bus.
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
