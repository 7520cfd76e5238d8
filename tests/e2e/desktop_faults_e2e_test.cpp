// The program on a broken desktop: a display that cannot be opened, never
// answers or goes away, no session bus or one that never answers, closed
// standard streams, no runtime directory, too little memory, and termination
// requested at any moment. It never dumps core, hangs, writes or leaves
// anything behind.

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

enum class StartedAs { Itself, ACopy, ALink };

struct Refusal {
    const char* name;
    StartedAs startedAs;
    std::vector<std::string> environment;
    const char* line;
};

// The line begins with the title of the executable file, whatever name the
// program was started under: a copy has a title of its own, a link has the
// program's. XDG_RUNTIME_DIR is added by the test.
const Refusal kRefusals[] = {
    {"NoDisplay", StartedAs::Itself, {},
     "biorhythms: no display to open the window on (DISPLAY is not set)\n"},
    {"CopyWithoutDisplay", StartedAs::ACopy, {},
     "Kalender: no display to open the window on (DISPLAY is not set)\n"},
    {"CopyOnDeadServer", StartedAs::ACopy, {"DISPLAY=:59004"},
     "Kalender: cannot open the display (DISPLAY=:59004)\n"},
    {"LinkOnDeadServer", StartedAs::ALink, {"DISPLAY=:59005"},
     "biorhythms: cannot open the display (DISPLAY=:59005)\n"},
};

class RefusingToStart : public testing::TestWithParam<Refusal> {};

TEST_P(RefusingToStart, WritesOneLineUnderTheExecutablesTitleAndEndsWithExitCodeOne)
{
    const e2e::TemporaryDirectory scratch;
    fs::path program = BIO_PROGRAM;
    switch (GetParam().startedAs) {
    case StartedAs::Itself:
        break;
    case StartedAs::ACopy:
        program = scratch.path() / "KALENDER.bin";
        fs::copy_file(BIO_PROGRAM, program);
        break;
    case StartedAs::ALink:
        program = scratch.path() / "Other.bin";
        fs::create_symlink(fs::absolute(BIO_PROGRAM), program);
        break;
    }
    std::vector<std::string> more = GetParam().environment;
    more.push_back("XDG_RUNTIME_DIR=" + scratch.path().string());
    e2e::ChildProcess child(program.string(), e2e::programEnvironment(
                                                  {.locale = "ru_RU.UTF-8", .home = scratch.path(), .more = more}));

    const std::optional<int> status = child.waitForExit(10s);
    ASSERT_TRUE(status) << "still running 10 s later";
    EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 1");
    EXPECT_EQ(child.output(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusingToStart, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& row) { return row.param.name; });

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

enum class Hostility { SilentBus, SilentBusAndMemoryLimit, SilentDisplay, ClosedStderrWithoutRuntimeDirectory };

struct HostileStart {
    const char* name;
    Hostility hostility;
    // Whether the window comes up within a second, so that the signal finds
    // the message loop running; otherwise it comes while the start is stuck.
    bool window;
};

const HostileStart kHostileStarts[] = {
    {"SilentSessionBus", Hostility::SilentBus, true},
    // A Qt thread cannot start: Qt's own start waits for it for good.
    {"SilentSessionBusUnderMemoryLimit", Hostility::SilentBusAndMemoryLimit, false},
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
    std::optional<SilentDisplay> silentDisplay;
    e2e::Environment environment{.display = display.name(), .locale = "ru_RU.UTF-8", .home = scratch.path()};
    // The program through the shell, which sets its limits and streams and then becomes it.
    std::string shell = "exec \"$0\"";
    switch (start.hostility) {
    case Hostility::SilentBusAndMemoryLimit:
        shell = "ulimit -v 100000; " + shell;
        [[fallthrough]];
    case Hostility::SilentBus:
        bus.emplace((scratch.path() / "bus").string());
        environment.bus = "unix:path=" + (scratch.path() / "bus").string();
        environment.more = {"XDG_RUNTIME_DIR=" + scratch.path().string()};
        break;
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
        const e2e::WindowId window = connection.waitForWindow(program.pid(), 1s);
        const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin);
        ASSERT_NE(window, e2e::kNoWindow) << "no window within 1 s; the program's output:\n" << program.output();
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
    const std::optional<int> status = program.waitForExit(1s);
    ASSERT_TRUE(status) << "still running 1 s after the first " << signal.name;
    EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 0") << program.output();
}

INSTANTIATE_TEST_SUITE_P(Starts, OnAHostileStart,
                         testing::Combine(testing::ValuesIn(kHostileStarts), testing::ValuesIn(kTerminationSignals)),
                         [](const auto& row) {
                             return std::string(std::get<0>(row.param).name) + std::get<1>(row.param).name;
                         });

struct RuntimeDirectoryCase {
    const char* name;
    // XDG_RUNTIME_DIR below the temporary directory; unset when empty.
    const char* runtime;
};

const RuntimeDirectoryCase kRuntimeDirectories[] = {
    {"Unset", ""},
    {"Missing", "/runtime-missing"},
    {"NotADirectory", "/home/file"},
};

void PrintTo(const RuntimeDirectoryCase& row, std::ostream* out)
{
    *out << row.name;
}

// The command that runs a shell in a /tmp of its own, if this system lets
// the test make one (a mount namespace, as root or in a user namespace).
std::optional<std::vector<std::string>> privateTmpShell()
{
    const std::optional<std::string> unshare = e2e::findOnPath("unshare");
    if (!unshare)
        return std::nullopt;
    std::vector<std::string> command{*unshare, "--mount"};
    if (::geteuid() != 0)
        command.push_back("--map-root-user");
    std::vector<std::string> probe = command;
    probe.insert(probe.end(), {"/bin/sh", "-c", "mount -t tmpfs tmpfs /tmp"});
    e2e::ChildProcess trial(probe[0], {e2e::pathVariable()}, {probe.begin() + 1, probe.end()});
    const std::optional<int> status = trial.waitForExit(5s);
    if (!status || e2e::describeWaitStatus(*status) != "exit code 0")
        return std::nullopt;
    command.push_back("/bin/sh");
    return command;
}

class WithoutARuntimeDirectory : public testing::TestWithParam<RuntimeDirectoryCase> {};

// In an empty temporary directory of its own (a private /tmp where the
// system allows one, otherwise TMPDIR), with its home in it, the program
// runs, ends, and leaves the directory as it found it: Qt makes no runtime
// directory there, nor anything else under the home.
TEST_P(WithoutARuntimeDirectory, CreatesNothing)
{
    e2e::VirtualDisplay display;
    e2e::XConnection connection(display.name());
    const e2e::TemporaryDirectory scratch;
    std::optional<std::vector<std::string>> shell = privateTmpShell();
    const std::string root = shell ? "/tmp" : scratch.path().string();
    std::vector<std::string> more;
    if (!shell) {
        std::cout << "[ figures  ] no private /tmp here: the temporary directory is TMPDIR=" << root << "\n";
        shell = std::vector<std::string>{"/bin/sh"};
        more.push_back("TMPDIR=" + root);
    }
    if (*GetParam().runtime)
        more.push_back("XDG_RUNTIME_DIR=" + root + GetParam().runtime);
    // The program reaches the X server through its abstract socket, which a
    // private /tmp leaves in place; the program itself, should it lie in
    // /tmp, is started from its folder, entered before /tmp is covered.
    const std::string script =
        "program=\"$0\"\n"
        "if [ \"$1\" = /tmp ]; then\n"
        "  cd \"$(dirname \"$0\")\" && program=\"./$(basename \"$0\")\" || exit 99\n"
        "  mount -t tmpfs -o mode=1777 tmpfs /tmp || exit 99\n"
        "fi\n"
        "mkdir \"$1/home\" && touch \"$1/home/file\" || exit 99\n"
        "\"$program\" & echo \"pid $!\"\n"
        "wait $!; echo \"status $?\"\n"
        "find \"$1\" -mindepth 1 ! -path \"$1/home\" ! -path \"$1/home/file\" -printf 'created %p\\n'\n";
    std::vector<std::string> arguments(shell->begin() + 1, shell->end());
    arguments.insert(arguments.end(), {"-c", script, BIO_PROGRAM, root});
    e2e::ChildProcess started(
        shell->front(),
        e2e::programEnvironment({.display = display.name(), .locale = "ru_RU.UTF-8", .home = root + "/home", .more = more}),
        arguments);

    pid_t pid = 0;
    for (const auto deadline = Clock::now() + 10s; !pid && Clock::now() < deadline;) {
        std::istringstream lines(started.output());
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("pid ", 0) == 0)
                pid = std::stoi(line.substr(4));
        }
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_NE(pid, 0) << "the temporary directory could not be prepared: " << started.output();
    const e2e::WindowId window = connection.waitForWindow(pid, 10s);
    ASSERT_TRUE(window != e2e::kNoWindow && connection.waitForFirstPaint(window, 10s)) << started.output();
    ::kill(pid, SIGTERM);
    ASSERT_TRUE(started.waitForExit(5s)) << started.output();
    EXPECT_EQ(started.output(), "pid " + std::to_string(pid) + "\nstatus 0\n");
}

INSTANTIATE_TEST_SUITE_P(RuntimeDirectories, WithoutARuntimeDirectory, testing::ValuesIn(kRuntimeDirectories),
                         [](const testing::TestParamInfo<RuntimeDirectoryCase>& row) { return row.param.name; });

// However little memory the program may take, it never says that the
// display cannot be opened while the display is fine: where Qt cannot load
// its X11 plugin, it says that; where it comes up, one signal ends it.
TEST(UnderAMemoryLimit, TheProgramSaysWhatFailedOrRuns)
{
    e2e::VirtualDisplay display;
    const e2e::TemporaryDirectory home;
    int pluginFailures = 0;
    for (int limit = 70000; limit <= 100000; limit += 2500) {
        SCOPED_TRACE(testing::Message() << "ulimit -v " << limit);
        e2e::ChildProcess program(
            "/bin/sh",
            e2e::programEnvironment({.display = display.name(), .locale = "ru_RU.UTF-8", .home = home.path()}),
            {"-c", "ulimit -v " + std::to_string(limit) + "; exec \"$0\"", BIO_PROGRAM});
        std::optional<int> status = program.waitForExit(1s);
        const char* outcome = "ran, ended by SIGTERM";
        if (!status) {
            ::kill(program.pid(), SIGTERM);
            status = program.waitForExit(1s);
            ASSERT_TRUE(status) << "still running 1 s after SIGTERM";
            EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 0") << program.output();
        } else if (const std::string output = program.output();
                   output.find("error while loading shared libraries") != std::string::npos) {
            // The dynamic loader itself found too little memory to start the program.
            outcome = "not started";
        } else {
            EXPECT_EQ(output.find("cannot open the display"), std::string::npos) << output;
            EXPECT_EQ(e2e::describeWaitStatus(*status), "exit code 1") << output;
            EXPECT_EQ(output.rfind("biorhythms: cannot load the window system's plugin: ", 0), 0U) << output;
            outcome = "plugin not loaded";
            ++pluginFailures;
        }
        std::cout << "[ figures  ] ulimit -v " << limit << ": " << outcome << "\n";
    }
    EXPECT_GT(pluginFailures, 0) << "no limit made the X11 plugin fail to load";
}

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
