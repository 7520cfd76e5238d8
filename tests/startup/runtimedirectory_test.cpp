// The runtime directory: where none is usable, Qt makes none, and the
// program leaves its temporary directory as it found it.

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

}
