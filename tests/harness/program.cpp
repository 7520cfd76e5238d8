/*
 * Starts a child process with its own home and environment, then finds its window and holds back
 * until that window has settled. The constructor launches the process at once; waitUntilReady then
 * fills m_window and m_client. Clicks add the origin kept in m_client, so they need a successful
 * wait first, and a window that moves later is not followed. procStatusKib stands apart and reads
 * the kernel's figures for a process id.
 */
#include "program.h"

#include "program_environment.h"
#include "window_manager_view.h"
#include "xdotool.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

// How long the window must show the same pixels to count as at rest.
constexpr auto kQuiet = std::chrono::milliseconds(200);

std::string commandOf(const ProgramOptions& options)
{
    return options.wrapper.empty() ? std::string(BIO_PROGRAM) : options.wrapper.front();
}

std::vector<std::string> argumentsOf(const ProgramOptions& options)
{
    // With a wrapper {"valgrind", "-q"} and the argument "x", the command is "valgrind" and this
    // list is "-q", BIO_PROGRAM, "x". Without a wrapper it is just "x".
    std::vector<std::string> arguments;
    if (!options.wrapper.empty()) {
        arguments.assign(options.wrapper.begin() + 1, options.wrapper.end());
        arguments.emplace_back(BIO_PROGRAM);
    }
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    return arguments;
}

}

// Initialisation follows the order of the members in the class: m_home must stay declared before
// m_process, because its path goes into the child's environment. Destruction runs the other way,
// so the directory outlives m_process.
Program::Program(const std::string& display, XConnection& connection, const ProgramOptions& options)
    : m_display(display)
    , m_connection(connection)
    , m_options(options)
    , m_process(commandOf(options),
                programEnvironment({.display = display,
                                    .locale = options.locale,
                                    .home = m_home.path(),
                                    .more = options.environment}),
                argumentsOf(options))
{
}

void Program::waitUntilReady(WindowManagerView* windowManager)
{
    const auto timeout = m_options.startTimeout;
    m_window = windowManager ? windowManager->waitForClient(pid(), timeout)
                             : m_connection.waitForWindow(pid(), timeout);
    if (m_window == kNoWindow)
        throw std::runtime_error("the program mapped no window in time; its output:\n" + output());
    // Once the window manager has told the frame, the window may change its
    // size: ready is painted, answering and at rest at one size.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        try {
            // Each attempt measures anew, and the last condition compares again: a size or
            // position that changed during the waits fails the attempt instead of leaving a stale
            // m_client.
            const Rect client = m_connection.geometry(m_window);
            const Rect whole{0, 0, client.width, client.height};
            if (m_connection.waitForFirstPaint(m_window, kQuiet)
                && m_connection.ping(m_window, m_options.reactionTimeout)
                && m_connection.waitForStill(m_window, whole, kQuiet, m_options.reactionTimeout)
                && m_connection.geometry(m_window) == client) {
                m_client = client;
                return;
            }
        } catch (const std::runtime_error&) {
            // The window changed its size while its pixels were read.
        }
    }
    throw std::runtime_error("the program's window was not painted and at rest in time; its output:\n" + output());
}

void Program::clickAt(int x, int y, int button)
{
    click(m_display, m_client.x + x, m_client.y + y, button);
}

std::optional<long> procStatusKib(pid_t pid, const std::string& name)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon makes the match exact: "VmRSS" does not find a longer name that starts the
        // same. From "VmRSS:   1234 kB" the extraction skips the blanks and yields 1234. If the
        // process is gone, no line is read and the result is nullopt.
        if (line.starts_with(name + ":")) {
            std::istringstream fields(line.substr(name.size() + 1));
            long value = 0;
            if (fields >> value)
                return value;
        }
    }
    return std::nullopt;
}

}
