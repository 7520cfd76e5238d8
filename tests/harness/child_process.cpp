/*
 * Runs a program through posix_spawn and follows it to its end, with its output going to an
 * unnamed file. Both waitForExit, which polls, and kill, which blocks, collect the wait status
 * through reap, which stores it once. From then on the pid is neither signalled nor waited for
 * again, since the system may give it to another process. The destructor kills first and closes
 * the output file last.
 */
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

// The condition is asked before the clock is read, so it is tried at least once even with a zero
// timeout, and once more after the last sleep.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::optional<std::string> findOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        // An empty entry in PATH means the current directory: with "/usr/bin::/bin" the second
        // candidate is "./" plus the name.
        const std::string candidate = std::string(dir.empty() ? "." : dir) + "/" + name;
        std::error_code error;
        // Directories usually carry the execute bit too, so access alone would accept one of that
        // name.
        if (::access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate, error))
            return candidate;
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

bool localeInstalled(const std::string& locale)
{
    // Builds a separate locale object as a probe; the locale of the test process itself stays as
    // it is.
    locale_t handle = newlocale(LC_ALL_MASK, locale.c_str(), nullptr);
    if (!handle)
        return false;
    freelocale(handle);
    return true;
}

std::string readWholeFile(int fd)
{
    std::string text;
    char buffer[4096];
    off_t offset = 0;
    ssize_t count;
    // The child's stdout and stderr share this descriptor's file offset. Reading with pread leaves
    // that offset alone, so output can be fetched while the child still writes, without moving the
    // place of its next write.
    while ((count = ::pread(fd, buffer, sizeof buffer, offset)) > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
        offset += count;
    }
    return text;
}

std::string describeWaitStatus(int status)
{
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    return "wait status " + std::to_string(status);
}

namespace {

// Ties the spawn actions to a scope, so they are destroyed also when the constructor below throws.
// Copying is off because two owners would destroy the same actions twice.
class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&m_actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

// The pointers lead into the given strings, which must stay alive and unchanged until the spawn is
// done.
std::vector<char*> nullTerminated(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& environment,
                           const std::vector<std::string>& arguments)
{
    // An unnamed file: nothing to clean up, and the child never blocks on a full pipe.
    m_outputFd = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_outputFd < 0)
        throw std::runtime_error("cannot create an output file for " + program + ": " + std::strerror(errno));

    SpawnActions actions;
    posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    // The duplicates on 1 and 2 lose the close-on-exec flag, so the child keeps them while the
    // original descriptor closes in it.
    posix_spawn_file_actions_adddup2(actions.get(), m_outputFd, 1);
    posix_spawn_file_actions_adddup2(actions.get(), m_outputFd, 2);

    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env = environment;
    std::vector<char*> argv = nullTerminated(args);
    std::vector<char*> envp = nullTerminated(env);

    // The error comes back as the return value, not in errno. The program is taken as a path; PATH
    // is not searched.
    const int error = posix_spawn(&m_pid, program.c_str(), actions.get(), nullptr, argv.data(), envp.data());
    // A constructor that throws gets no destructor call, so the file must be closed here.
    if (error != 0) {
        ::close(m_outputFd);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
    }
}

ChildProcess::~ChildProcess()
{
    kill();
    ::close(m_outputFd);
}

// With WNOHANG a child that still runs makes wait4 return 0, hence false; with 0 the call blocks
// until the child ends. A wait cut short by a signal is repeated.
bool ChildProcess::reap(int options)
{
    if (m_status)
        return true;
    int status = 0;
    rusage usage{};
    pid_t result;
    do
        result = ::wait4(m_pid, &status, options, &usage);
    while (result < 0 && errno == EINTR);
    if (result != m_pid)
        return false;
    m_status = status;
    m_peakRssKib = usage.ru_maxrss;
    return true;
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!reap(WNOHANG)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return m_status;
}

namespace {

// Every process that pid started and that still runs, and theirs: a daemon
// started by a process under test (the accessibility bus of its launcher, a
// service that a bus starts) would outlive it otherwise.
void killDescendants(pid_t pid)
{
    std::error_code error;
    // The kernel lists children per thread, so every task of the process has to be looked through.
    // If the process is already gone, the error code turns this into an empty loop instead of an
    // exception.
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream children(task.path() / "children");
        pid_t child = 0;
        while (children >> child) {
            // Depth first: once a child is dead its own children pass to another parent and could
            // no longer be found from here.
            killDescendants(child);
            ::kill(child, SIGKILL);
        }
    }
}

}

void ChildProcess::kill()
{
    if (m_status)
        return;
    // Stopped first, so that it starts nothing more while its own are ended.
    ::kill(m_pid, SIGSTOP);
    killDescendants(m_pid);
    ::kill(m_pid, SIGKILL);
    // SIGKILL also ends a stopped process, so this blocking wait returns; it sets m_status, which
    // makes a second kill, such as the destructor's, do nothing.
    reap(0);
}

std::string ChildProcess::output() const
{
    return readWholeFile(m_outputFd);
}

}
