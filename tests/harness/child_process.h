#pragma once
// A program started under test: spawned with an exact environment, its output
// kept for diagnostics, reaped with a timeout, and killed if it outlives its
// owner.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

// The full path of an executable called name in a directory on PATH, if any.
std::optional<std::string> findOnPath(const std::string& name);

// Whether locale (e.g. "ru_RU.UTF-8") is installed, so a child given it in LANG gets it.
bool localeInstalled(const std::string& locale);

// The whole content of an open file, read from its start.
std::string readWholeFile(int fd);

// "exit code N" or "killed by signal N (...)" for a wait status.
std::string describeWaitStatus(int status);

// Whether done() came true within timeout, asked every 50 ms.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout);

class ChildProcess {
public:
    // Starts program with arguments and exactly environment ("NAME=value"),
    // stdin from /dev/null, stdout and stderr into a private file.
    // Throws std::runtime_error when it cannot be started.
    ChildProcess(const std::string& program, const std::vector<std::string>& environment,
                 const std::vector<std::string>& arguments = {});
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }

    // The wait status once the process has ended within timeout; nullopt while it still runs.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    // Ends the process with SIGKILL if it still runs, with every process it
    // started that still runs, and reaps it.
    void kill();

    // Peak resident set size in KiB; known once the process has been reaped.
    long peakRssKib() const { return m_peakRssKib; }
    // Everything the process has written to stdout and stderr.
    std::string output() const;

private:
    bool reap(int options);

    pid_t m_pid = -1;
    int m_outputFd = -1;
    std::optional<int> m_status;
    long m_peakRssKib = 0;
};

}
