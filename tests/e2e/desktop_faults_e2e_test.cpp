// The program on a broken desktop: a display that cannot be opened or goes
// away, no session bus or one that never answers, and termination requested
// while the program is stuck. It never dumps core, hangs or leaves anything
// behind.

#include "child_process.h"
#include "program_environment.h"
#include "temporary_directory.h"
#include "virtual_display.h"
#include "x_connection.h"

#include <gtest/gtest.h>

#include <chrono>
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
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct UnusableDisplay {
    const char* name;
    std::vector<std::string> environment;
    // What the one line of output names.
    const char* named;
};

// XDG_RUNTIME_DIR, where a Wayland client looks for its compositor, is added by the test.
const UnusableDisplay kUnusableDisplays[] = {
    {"DeadServer", {"DISPLAY=:59001"}, "DISPLAY=:59001"},
    {"Garbage", {"DISPLAY=garbage"}, "DISPLAY=garbage"},
    // A stale address left over from a remote session.
    {"UnreachableTcp", {"DISPLAY=127.0.0.1:59002.0"}, "DISPLAY=127.0.0.1:59002.0"},
    {"XcbForcedWithoutDisplay", {"QT_QPA_PLATFORM=xcb"}, "QT_QPA_PLATFORM=xcb, DISPLAY is not set"},
    {"NoCompositor", {"WAYLAND_DISPLAY=biorhythms-test-none"}, "WAYLAND_DISPLAY=biorhythms-test-none"},
    {"UnknownPlatform", {"QT_QPA_PLATFORM=nosuchplatform", "DISPLAY=:59003"}, "QT_QPA_PLATFORM=nosuchplatform, DISPLAY=:59003"},
};

class OnUnusableDisplay : public testing::TestWithParam<UnusableDisplay> {};

TEST_P(OnUnusableDisplay, SaysWhichDisplayInOneLineAndEndsWithExitCodeOne)
{
    const e2e::TemporaryDirectory runtime;
    std::vector<std::string> more = GetParam().environment;
    more.push_back("XDG_RUNTIME_DIR=" + runtime.path().string());
    e2e::ChildProcess program(BIO_PROGRAM, e2e::programEnvironment(
                                               {.locale = "ru_RU.UTF-8", .home = runtime.path(), .more = more}));

    const std::optional<int> status = program.waitForExit(10s);
    ASSERT_TRUE(status) << "still running 10 s later";
    EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 1");
    EXPECT_EQ(program.output(), std::string("biorhythms: cannot open the display (") + GetParam().named + ")\n");
}

INSTANTIATE_TEST_SUITE_P(Displays, OnUnusableDisplay, testing::ValuesIn(kUnusableDisplays),
                         [](const testing::TestParamInfo<UnusableDisplay>& row) { return row.param.name; });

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

// A session bus that takes connections and never answers: the program's
// start stops in its first call to the bus, and its message loop never runs.
class SilentBus {
public:
    explicit SilentBus(const fs::path& socketPath)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socketPath.string().copy(address.sun_path, sizeof address.sun_path - 1);
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_listener, 4) != 0)
            throw std::runtime_error("cannot listen on " + socketPath.string());
    }
    ~SilentBus()
    {
        for (const int fd : {m_client, m_listener})
            if (fd >= 0)
                ::close(fd);
    }
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;

    // Whether a client has connected and begun to speak within timeout.
    bool waitForClient(std::chrono::milliseconds timeout)
    {
        pollfd listening{m_listener, POLLIN, 0};
        if (::poll(&listening, 1, static_cast<int>(timeout.count())) != 1)
            return false;
        m_client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        pollfd speaking{m_client, POLLIN, 0};
        return m_client >= 0 && ::poll(&speaking, 1, static_cast<int>(timeout.count())) == 1;
    }

private:
    int m_listener = -1;
    int m_client = -1;
};

struct SignalPair {
    const char* name;
    int first;
    int second;
};

const SignalPair kSignalPairs[] = {
    {"TwiceSigterm", SIGTERM, SIGTERM},
    {"TwiceSigint", SIGINT, SIGINT},
    {"SighupThenSigterm", SIGHUP, SIGTERM},
};

class WhileStuck : public testing::TestWithParam<SignalPair> {};

TEST_P(WhileStuck, SecondSignalEndsTheProcessAtOnce)
{
    const e2e::TemporaryDirectory scratch;
    SilentBus bus(scratch.path() / "bus");
    e2e::VirtualDisplay display;
    e2e::ChildProcess program(BIO_PROGRAM, e2e::programEnvironment({.display = display.name(),
                                                                    .locale = "ru_RU.UTF-8",
                                                                    .home = scratch.path(),
                                                                    .bus = "unix:path=" + (scratch.path() / "bus").string()}));
    ASSERT_TRUE(bus.waitForClient(10s)) << "the program never called the bus; its output:\n" << program.output();

    ::kill(program.pid(), GetParam().first);
    ASSERT_FALSE(program.waitForExit(1s)) << "the program ended on the first signal, so it was not stuck";
    ::kill(program.pid(), GetParam().second);
    const std::optional<int> status = program.waitForExit(2s);
    ASSERT_TRUE(status) << "still running 2 s after the second signal";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == GetParam().second && !WCOREDUMP(*status))
        << e2e::describeWaitStatus(*status);
}

INSTANTIATE_TEST_SUITE_P(Signals, WhileStuck, testing::ValuesIn(kSignalPairs),
                         [](const testing::TestParamInfo<SignalPair>& row) { return row.param.name; });

// Without a session manager, an X session ends by its server going away: the
// program ends as it does at the end of a session, with exit code 0.
TEST(WhenTheDisplayGoesAway, TheProgramEndsWithExitCodeZero)
{
    const e2e::TemporaryDirectory home;
    e2e::VirtualDisplay display;
    std::optional<e2e::XConnection> connection(display.name());
    e2e::ChildProcess program(BIO_PROGRAM,
                              e2e::programEnvironment(
                                  {.display = display.name(), .locale = "ru_RU.UTF-8", .home = home.path()}));
    const e2e::WindowId window = connection->waitForWindow(program.pid(), 10s);
    ASSERT_TRUE(window != e2e::kNoWindow && connection->waitForFirstPaint(window, 10s))
        << "no window within 10 s; the program's output:\n" << program.output();
    // Xlib ends a client whose server has gone: this one leaves first.
    connection.reset();

    display.stop();
    const std::optional<int> status = program.waitForExit(5s);
    ASSERT_TRUE(status) << "still running 5 s after its display went away";
    EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 0") << program.output();
    EXPECT_EQ(program.output().find("connection broke"), std::string::npos) << program.output();
}

}
