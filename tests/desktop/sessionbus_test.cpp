// The session bus: without one, none is started and nothing is written
// under HOME.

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

// The program's process ids, reaped or not, and those of everything it left
// behind: orphans come to this process, which adopts them.
std::set<pid_t> childrenOfThisProcess()
{
    // Lists /proc and keeps the entries whose stat line names this process as parent. Calling it
    // before and after a run and subtracting shows what the run left behind.
    std::set<pid_t> children;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Entries without a readable stat file, or whose process has ended since the listing, are
        // passed over.
        if (!std::getline(stat, line))
            continue;
        // pid (comm) state ppid ...; comm may hold blanks and parentheses.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        // For "12 (a) b) S 7 ..." the cut after the last parenthesis leaves " S 7 ...", so state
        // reads S and parent reads 7.
        std::string state;
        pid_t parent = 0;
        if (rest >> state >> parent && parent == ::getpid())
            children.insert(std::stoi(entry.path().filename()));
    }
    return children;
}

enum class Home { ReadOnly, Missing, AFile };

struct HomeCase {
    // Ends the test's name as well as labelling the printed figure, so it must be unique and hold
    // only letters, digits or underscores.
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
    // Must hold before the program can leave orphans: a daemon that detaches would otherwise pass
    // to init, and the scan by parent id would miss it.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const e2e::TemporaryDirectory scratch;
    const fs::path home = scratch.path() / "home";
    switch (GetParam().home) {
    case Home::ReadOnly:
        fs::create_directory(home);
        // Listing and entering stay allowed, creating files does not. Root is not bound by this,
        // so the contents are checked at the end too.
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
    // Taken once the display and the connection are up, so that any children they needed are not
    // blamed on the program.
    const std::set<pid_t> before = childrenOfThisProcess();
    const auto start = Clock::now();
    // Optional, so that the program's handle can be dropped before the second scan while the
    // display lives on.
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

    // With 40 and 41 before and 40, 41 and 57 now, only 57 remains.
    std::set<pid_t> left = childrenOfThisProcess();
    for (const pid_t pid : before)
        left.erase(pid);
    // The name is read first, because the /proc entry vanishes once the process is reaped. The
    // failure is not fatal, so the loop and the HOME checks still run.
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
        // Write permission returns before scratch is destroyed, since files in a directory cannot
        // be deleted without it.
        fs::permissions(home, fs::perms::owner_all);
        break;
    case Home::Missing:
        EXPECT_FALSE(fs::exists(home)) << "the program created HOME";
        break;
    case Home::AFile:
        // The size is asked only of a regular file, as file_size throws on a missing path; 1 is
        // the newline written above.
        EXPECT_TRUE(fs::is_regular_file(home) && fs::file_size(home) == 1) << "the program changed the file";
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Homes, WithoutSessionBus, testing::ValuesIn(kHomes),
                         [](const testing::TestParamInfo<HomeCase>& row) { return row.param.name; });

}
