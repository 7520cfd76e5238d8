#pragma once
// The program under test on a test display: started with the test's
// environment (optionally under a tool such as valgrind), and waited for
// until its window is mapped, painted and at rest.

#include "child_process.h"
#include "image.h"
#include "temporary_directory.h"
#include "x_connection.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

class WindowManagerView;

struct ProgramOptions {
    std::string locale = "ru_RU.UTF-8";
    // The program's command-line arguments.
    std::vector<std::string> arguments{};
    // More of its environment, NAME=value.
    std::vector<std::string> environment{};
    // A command to run the program under; the program's path follows it.
    std::vector<std::string> wrapper{};
    // How long start-up, and each reaction to input, may take.
    std::chrono::milliseconds startTimeout{10000};
    std::chrono::milliseconds reactionTimeout{5000};
};

class Program {
public:
    // Starts the program on display, with a home of its own. The connection
    // must exist before, so that it sees the window being mapped.
    Program(const std::string& display, XConnection& connection, const ProgramOptions& options = {});

    // Waits for the window: found by the window manager's client list if
    // windowManager is given, by its mapping otherwise; then until it is
    // painted, answering and at rest at one size. Throws std::runtime_error
    // (with the program's output) when it does not come up.
    void waitUntilReady(WindowManagerView* windowManager = nullptr);

    ChildProcess& process() { return m_process; }
    pid_t pid() const { return m_process.pid(); }
    WindowId window() const { return m_window; }
    const std::string& display() const { return m_display; }
    XConnection& connection() { return m_connection; }
    const ProgramOptions& options() const { return m_options; }
    // The client area in root coordinates, as it was once the window was ready.
    const Rect& client() const { return m_client; }

    // A click at a client-area point, with the left button unless told (see e2e::click).
    void clickAt(int x, int y, int button = 1);
    void clickAt(Point point) { clickAt(point.x, point.y); }
    Image capture(const Rect& area) { return m_connection.capture(m_window, area); }

    // The program's own output, for failure messages.
    std::string output() const { return m_process.output(); }

private:
    std::string m_display;
    XConnection& m_connection;
    ProgramOptions m_options;
    TemporaryDirectory m_home;
    ChildProcess m_process;
    WindowId m_window = kNoWindow;
    Rect m_client;
};

// A line "Name:   N kB" of /proc/pid/status, in KiB; nullopt if missing.
std::optional<long> procStatusKib(pid_t pid, const std::string& name);

}
