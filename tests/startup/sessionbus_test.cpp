// The session bus: without one, none is started and nothing is written
// under HOME; one that answers late, as at a busy login, is used; one that
// does not answer is not, and is named in one line.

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

// The program's process ids, reaped or not, and those of everything it left
// behind: orphans come to this process, which adopts them.
std::set<pid_t> childrenOfThisProcess()
{
    std::set<pid_t> children;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // pid (comm) state ppid ...; comm may hold blanks and parentheses.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string state;
        pid_t parent = 0;
        if (rest >> state >> parent && parent == ::getpid())
            children.insert(std::stoi(entry.path().filename()));
    }
    return children;
}

enum class Home { ReadOnly, Missing, AFile };

struct HomeCase {
    const char* name;
    Home home;
};

const HomeCase kHomes[] = {{"ReadOnly", Home::ReadOnly}, {"Missing", Home::Missing}, {"AFile", Home::AFile}};

class WithoutSessionBus : public testing::TestWithParam<HomeCase> {};

// Without a bus of its own, D-Bus would launch one for the screen-reader
// layer: a daemon that outlives the program, a file under HOME, and a wait.
TEST_P(WithoutSessionBus, StartsNoBusAndWritesNothingUnderHome)
{
    ASSERT_TRUE(fs::exists("/usr/bin/dbus-launch"))
        << "/usr/bin/dbus-launch is missing (Debian package dbus-x11): without it nothing could be launched";
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const e2e::TemporaryDirectory scratch;
    const fs::path home = scratch.path() / "home";
    switch (GetParam().home) {
    case Home::ReadOnly:
        fs::create_directory(home);
        fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec);
        break;
    case Home::Missing:
        break;
    case Home::AFile:
        std::ofstream(home).put('\n');
        break;
    }

    e2e::VirtualDisplay display;
    e2e::XConnection connection(display.name());
    const std::set<pid_t> before = childrenOfThisProcess();
    const auto start = Clock::now();
    std::optional<e2e::ChildProcess> program;
    program.emplace(BIO_PROGRAM,
                    e2e::programEnvironment({.display = display.name(), .locale = "ru_RU.UTF-8", .home = home}));
    const e2e::WindowId window = connection.waitForWindow(program->pid(), 10s);
    const bool painted = window != e2e::kNoWindow && connection.waitForFirstPaint(window, 10s);
    const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    ASSERT_TRUE(painted) << "no window within 10 s; the program's output:\n" << program->output();
    std::cout << "[ figures  ] HOME " << GetParam().name << ": window painted " << taken.count()
              << " ms after the start\n";

    ::kill(program->pid(), SIGTERM);
    const std::optional<int> status = program->waitForExit(5s);
    ASSERT_TRUE(status) << "still running 5 s after SIGTERM";
    EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 0");
    program.reset();

    std::set<pid_t> left = childrenOfThisProcess();
    for (const pid_t pid : before)
        left.erase(pid);
    for (const pid_t pid : left) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        std::getline(comm, name);
        ADD_FAILURE() << "the program left process " << pid << " (" << name << ") running";
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    switch (GetParam().home) {
    case Home::ReadOnly:
        EXPECT_TRUE(fs::is_empty(home)) << "the program wrote under HOME";
        fs::permissions(home, fs::perms::owner_all);
        break;
    case Home::Missing:
        EXPECT_FALSE(fs::exists(home)) << "the program created HOME";
        break;
    case Home::AFile:
        EXPECT_TRUE(fs::is_regular_file(home) && fs::file_size(home) == 1) << "the program changed the file";
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Homes, WithoutSessionBus, testing::ValuesIn(kHomes),
                         [](const testing::TestParamInfo<HomeCase>& row) { return row.param.name; });

// A real session bus of the test's own, at path.
class SessionBus {
public:
    explicit SessionBus(const fs::path& path)
        : m_daemon("/usr/bin/dbus-daemon", {e2e::pathVariable()},
                   {"--session", "--nofork", "--address=unix:path=" + path.string()})
    {
        if (!e2e::waitFor([&] { return fs::exists(path); }, 5s))
            throw std::runtime_error("the session bus did not start: " + m_daemon.output());
    }

private:
    e2e::ChildProcess m_daemon;
};

// The program on a display of its own with more of an environment, its window painted.
struct Started {
    explicit Started(const std::vector<std::string>& more)
        : program(BIO_PROGRAM, e2e::programEnvironment(
                                   {.display = display.name(), .locale = "ru_RU.UTF-8", .home = home.path(), .more = more}))
    {
        const e2e::WindowId window = connection.waitForWindow(program.pid(), 10s);
        if (window == e2e::kNoWindow || !connection.waitForFirstPaint(window, 10s))
            throw std::runtime_error("no window within 10 s; the program's output:\n" + program.output());
    }

    e2e::TemporaryDirectory home;
    e2e::VirtualDisplay display;
    e2e::XConnection connection{display.name()};
    e2e::ChildProcess program;
};

// Half a second late, twice the time the program once gave a bus: the
// program greets it and goes on, and Qt connects to it after it.
TEST(ALateSessionBus, IsUsed)
{
    const e2e::TemporaryDirectory scratch;
    const SessionBus bus(scratch.path() / "bus");
    const desktop::LateBus late((scratch.path() / "late").string(), (scratch.path() / "bus").string(), 500ms);
    const Started started({"DBUS_SESSION_BUS_ADDRESS=unix:path=" + (scratch.path() / "late").string()});
    EXPECT_TRUE(e2e::waitFor([&] { return late.connections() >= 2; }, 10s))
        << late.connections() << " connections; the program's output:\n" << started.program.output();
    EXPECT_EQ(started.program.output().find("does not answer"), std::string::npos) << started.program.output();
}

struct SilentBusCase {
    const char* name;
    bool accessibility;   // the session bus answers; the accessibility bus named by the user does not
    const char* named;
};

const SilentBusCase kSilentBuses[] = {
    {"Session", false, "the session bus"},
    {"Accessibility", true, "the accessibility bus"},
};

void PrintTo(const SilentBusCase& row, std::ostream* out)
{
    *out << row.name;
}

class ASilentBus : public testing::TestWithParam<SilentBusCase> {};

TEST_P(ASilentBus, IsNamedInOneLineAndTheWindowComesUp)
{
    const e2e::TemporaryDirectory scratch;
    const std::string silentPath = (scratch.path() / "silent").string();
    desktop::SilentListener silent(silentPath);
    std::optional<SessionBus> session;
    std::vector<std::string> more;
    if (GetParam().accessibility) {
        session.emplace(scratch.path() / "bus");
        more = {"DBUS_SESSION_BUS_ADDRESS=unix:path=" + (scratch.path() / "bus").string(),
                "AT_SPI_BUS_ADDRESS=unix:path=" + silentPath};
    } else {
        more = {"DBUS_SESSION_BUS_ADDRESS=unix:path=" + silentPath};
    }
    const Started started(more);
    EXPECT_EQ(started.program.output(),
              "biorhythms: " + std::string(GetParam().named) + " unix:path=" + silentPath
                  + " does not answer: the program runs without it, and without a screen reader\n");
}

INSTANTIATE_TEST_SUITE_P(Buses, ASilentBus, testing::ValuesIn(kSilentBuses),
                         [](const testing::TestParamInfo<SilentBusCase>& row) { return std::string(row.param.name); });

}
