/*
 * Starts a program in a small environment of its own, finds its window and holds the caller until
 * that window has stopped changing. The constructor only launches the process; waitUntilReady then
 * fills in the window id and the client rectangle, and clickAt depends on that rectangle. Two free
 * functions stand beside the class: one runs xdotool to its end, the other reads a figure from the
 * proc file system.
 */
#include "program.h"

#include "desktop.h"
#include "xdotool.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace stress {

namespace {

// How long the window must show the same pixels to count as at rest.
constexpr auto kQuiet = std::chrono::milliseconds(200);

// TZ is added only when the test has it set, because an empty TZ means UTC while a missing one
// means the system's zone.
std::vector<std::string> programEnvironment(const std::string& display, const std::string& locale,
                                            const std::string& home)
{
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    const char* path = std::getenv("PATH");
    std::vector<std::string> environment{"DISPLAY=" + display, "LANG=" + locale, "HOME=" + home,
                                         std::string("PATH=") + (path ? path : "")};
    // The test reads "today" in the same time zone.
    if (const char* zone = std::getenv("TZ"))
        environment.push_back(std::string("TZ=") + zone);
    return environment;
}

// Goes with argumentsOf: both must get the same options, or command and arguments will not fit
// together.
std::string commandOf(const ProgramOptions& options)
{
    return options.wrapper.empty() ? std::string(BIO_PROGRAM) : options.wrapper.front();
}

std::vector<std::string> argumentsOf(const ProgramOptions& options)
{
    if (options.wrapper.empty())
        return {};
    // A wrapper {valgrind, -v} gives the arguments {-v, program}. The early return above matters,
    // since begin() + 1 is not valid on an empty vector.
    std::vector<std::string> arguments(options.wrapper.begin() + 1, options.wrapper.end());
    arguments.emplace_back(BIO_PROGRAM);
    return arguments;
}

}

// The process gets the path of m_home, so m_home must stay declared before m_process. The reverse
// order of destruction also keeps the home directory until the process object is gone.
Program::Program(const std::string& display, e2e::XConnection& connection, const ProgramOptions& options)
    : m_display(display)
    , m_connection(connection)
    , m_options(options)
    , m_process(commandOf(options), programEnvironment(display, options.locale, m_home.path().string()),
                argumentsOf(options))
{
}

// The start timeout is used twice, once for finding the window and again for its coming to rest.
// With the default 10 s the call may take over 20 s, as a round begun before the deadline is not
// cut short by it.
void Program::waitUntilReady(WindowManagerView* windowManager)
{
    const auto timeout = m_options.startTimeout;
    m_window = windowManager ? windowManager->waitForClient(pid(), timeout)
                             : m_connection.waitForWindow(pid(), timeout);
    if (m_window == e2e::kNoWindow)
        throw std::runtime_error("the program mapped no window in time; its output:\n" + output());
    // Once the window manager has told the frame, the window may change its
    // size: ready is painted, answering and at rest at one size.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        try {
            // The geometry is read before the checks and again after them. If the two differ, the
            // stillness was measured on an outdated size and the round is repeated.
            const e2e::Rect client = m_connection.geometry(m_window);
            const e2e::Rect whole{0, 0, client.width, client.height};
            if (m_connection.waitForFirstPaint(m_window, kQuiet)
                && m_connection.ping(m_window, m_options.reactionTimeout)
                && m_connection.waitForStill(m_window, whole, kQuiet, m_options.reactionTimeout)
                && m_connection.geometry(m_window) == client) {
                // Stored only on success; a later move of the window is not followed.
                m_client = client;
                return;
            }
        } catch (const std::runtime_error&) {
            // The window changed its size while its pixels were read.
        }
    }
    throw std::runtime_error("the program's window was not painted and at rest in time; its output:\n" + output());
}

// Turns a client-area point into root coordinates: with the client area at (100, 50), the point
// (16, 104) is clicked at (116, 154). Call it only after waitUntilReady.
void Program::clickAt(int x, int y)
{
    e2e::click(m_display, m_client.x + x, m_client.y + y);
}

void runXdotool(const std::string& display, const std::vector<std::string>& arguments)
{
    const std::optional<std::string> xdotool = e2e::findOnPath("xdotool");
    if (!xdotool)
        throw std::runtime_error("xdotool is not on PATH (Debian package xdotool)");
    const char* path = std::getenv("PATH");
    e2e::ChildProcess process(*xdotool, {"DISPLAY=" + display, std::string("PATH=") + (path ? path : "")},
                              arguments);
    const std::optional<int> status = process.waitForExit(std::chrono::seconds(10));
    // No status means that xdotool was still running after 10 s. This must be tested first, as the
    // other two conditions read the status.
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        throw std::runtime_error("xdotool failed or hung: " + (status ? e2e::describeWaitStatus(*status) : "")
                                 + process.output());
}

std::optional<long> procStatusKib(pid_t pid, const std::string& name)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon makes the name match as a whole: "Seccomp" does not match the line
        // "Seccomp_filters:". From "VmHWM:   5120 kB" the stream skips the blanks and reads 5120,
        // leaving the unit unread.
        if (line.starts_with(name + ":")) {
            std::istringstream fields(line.substr(name.size() + 1));
            long value = 0;
            if (fields >> value)
                return value;
        }
    }
    // Also reached when the process is gone, because the file then does not open and the loop
    // never runs.
    return std::nullopt;
}

}
