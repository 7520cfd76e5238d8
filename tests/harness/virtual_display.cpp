/*
 * Runs an Xvfb process as a child for as long as its owner lives. The constructor finds the binary
 * and calls start, which forks, execs and then reads the display number from a pipe under a
 * deadline. The destructor and stop end the child through stopServer, as does a failed start,
 * because a throwing constructor gets no destructor call.
 */
#include "virtual_display.h"

#include "child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace e2e {

namespace {

constexpr int kDisplayFd = 3;
constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr auto kStopTimeout = std::chrono::seconds(5);

// Waits with WNOHANG until waitpid returns something other than 0, which also reaps the child.
// After kStopTimeout it sends SIGKILL, and the blocking waitpid then leaves no zombie.
void stopServer(pid_t pid)
{
    ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}

// Xvfb takes a free display number itself (-displayfd), so servers started
// at the same moment, by parallel tests or anyone else, never collide.
VirtualDisplay::VirtualDisplay(int depth, int width, int height)
{
    const std::optional<std::string> xvfb = findOnPath("Xvfb");
    if (!xvfb)
        throw std::runtime_error("Xvfb is not on PATH (Debian package xvfb)");
    std::string log;
    if (!start(*xvfb, std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth), log))
        throw std::runtime_error("Xvfb did not come up:\n" + log);
}

bool VirtualDisplay::start(const std::string& xvfb, const std::string& screen, std::string& log)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    // An unnamed file that vanishes with its last descriptor. If it cannot be opened, the server's
    // stderr goes to /dev/null and the log stays empty.
    const int logFd = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);

    std::vector<std::string> args{xvfb, "-displayfd", std::to_string(kDisplayFd), "-noreset", "-nolisten", "tcp",
                                  "-screen", "0", screen, "-dpi", "96"};
    // Points into the strings of args, which must stay unchanged until execv. Built before the
    // fork, so the child allocates nothing.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t parent = ::getpid();
    // fork rather than posix_spawn for the parent-death signal: a test that is
    // killed takes its server down, and with it the program under test.
    m_pid = ::fork();
    if (m_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no signal would ever come, so the child
        // checks its parent and leaves.
        if (::getppid() != parent)
            ::_exit(127);
        // dup2 onto the same descriptor does nothing and would keep close-on-exec set, so the flag
        // is cleared by hand.
        if (pipeFds[1] == kDisplayFd)
            ::fcntl(kDisplayFd, F_SETFD, 0);
        else
            ::dup2(pipeFds[1], kDisplayFd);
        const int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, 0);
        ::dup2(devNull, 1);
        ::dup2(logFd >= 0 ? logFd : devNull, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (m_pid < 0) {
        ::close(pipeFds[0]);
        ::close(logFd);
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }

    // Xvfb writes the display number and a newline once it listens.
    std::string reported;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    bool complete = false;
    while (!complete) {
        // Recomputed on each pass, so all the bytes together share one deadline.
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable{pipeFds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) == 0)
            break;
        char c;
        const ssize_t count = ::read(pipeFds[0], &c, 1);
        if (count < 0 && errno == EINTR)
            continue;
        // End of file means the server exited early. It is seen because the parent closed its own
        // write end.
        if (count <= 0)
            break;
        if (c == '\n')
            complete = !reported.empty();
        else
            reported += c;
    }
    ::close(pipeFds[0]);
    if (!complete) {
        stopServer(m_pid);
        m_pid = -1;
        log = logFd >= 0 ? readWholeFile(logFd) : std::string();
        ::close(logFd);
        return false;
    }
    ::close(logFd);
    // A report of "3" and a newline gives ":3".
    m_name = ":" + reported;
    return true;
}


VirtualDisplay::~VirtualDisplay()
{
    stop();
}

void VirtualDisplay::stop()
{
    // The guard matters: kill with -1 would signal every process it may reach. It also makes a
    // second stop harmless.
    if (m_pid > 0)
        stopServer(m_pid);
    m_pid = -1;
}

}
