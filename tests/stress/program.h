#pragma once
// The program under test on a test display: started with a minimal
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

namespace stress {

class WindowManagerView;

struct ProgramOptions {
    std::string locale = "ru_RU.UTF-8";
    // A command to run the program under; the program's path follows it.
    std::vector<std::string> wrapper;
    // How long start-up, and each reaction to input, may take.
    std::chrono::milliseconds startTimeout{10000};
    std::chrono::milliseconds reactionTimeout{5000};
};

class Program {
public:
    // Starts the program on display. The connection must exist before, so that
    // it sees the window being mapped.
    Program(const std::string& display, e2e::XConnection& connection, const ProgramOptions& options = {});

    // Waits for the window: found by the window manager's client list if
    // windowManager is given, by its mapping otherwise. Throws
    // std::runtime_error (with the program's output) when it does not come up.
    void waitUntilReady(WindowManagerView* windowManager = nullptr);

    e2e::ChildProcess& process() { return m_process; }
    pid_t pid() const { return m_process.pid(); }
    e2e::WindowId window() const { return m_window; }
    const std::string& display() const { return m_display; }
    e2e::XConnection& connection() { return m_connection; }
    const ProgramOptions& options() const { return m_options; }
    // The client area in root coordinates, as it was once the window was ready.
    const e2e::Rect& client() const { return m_client; }

    // A left click at a client-area point.
    void clickAt(int x, int y);
    e2e::Image capture(const e2e::Rect& area) { return m_connection.capture(m_window, area); }

    // The program's own output, for failure messages.
    std::string output() const { return m_process.output(); }

private:
    std::string m_display;
    e2e::XConnection& m_connection;
    ProgramOptions m_options;
    e2e::TemporaryDirectory m_home;
    e2e::ChildProcess m_process;
    e2e::WindowId m_window = e2e::kNoWindow;
    e2e::Rect m_client;
};

// Runs one xdotool command line (commands may be chained) on display and waits
// until it has finished. Throws std::runtime_error if it fails or hangs.
void runXdotool(const std::string& display, const std::vector<std::string>& arguments);

// A line "Name:   N kB" of /proc/pid/status, in KiB; nullopt if missing.
std::optional<long> procStatusKib(pid_t pid, const std::string& name);

}
