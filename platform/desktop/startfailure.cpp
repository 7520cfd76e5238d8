// The one way the program refuses to start, and the refusal instead of an abort.

#include "startfailure.h"

#include "programtexts.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <malloc.h>
#include <new>
#include <string>
#include <sys/resource.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

std::atomic<bool> Failing{false};
// What a fault under an address-space limit writes, made while memory can be had.
std::string FaultLine;

// The executable file, as Qt finds it too; where /proc cannot say, the name
// the program was started under, whose file name is the same.
std::string ExecutablePath()
{
    char Path[PATH_MAX];
    const ssize_t Length = ::readlink("/proc/self/exe", Path, sizeof Path);
    if (Length > 0 && static_cast<std::size_t>(Length) < sizeof Path)
        return std::string(Path, static_cast<std::size_t>(Length));
    return program_invocation_name;
}

// The title that begins every refusal; out of memory, the name started under.
std::string Title() noexcept
{
    try {
        return ApplicationTitle(ExecutablePath());
    } catch (...) {
        return {};
    }
}

[[noreturn]] void FailOnTermination() noexcept
{
    try {
        if (const std::exception_ptr Escaped = std::current_exception())
            std::rethrow_exception(Escaped);
        Fail("ended by a fault of its own");
    } catch (const std::bad_alloc&) {
        Fail("out of memory");
    } catch (const std::exception& Error) {
        Fail(Error.what());
    } catch (...) {
        Fail("ended by an unknown exception");
    }
}

void OnFault(int)
{
    while (::write(STDERR_FILENO, FaultLine.data(), FaultLine.size()) < 0 && errno == EINTR) {
    }
    ::_exit(1);
}

}

void Fail(std::string_view Message) noexcept
{
    // Once: a refusal on another thread meanwhile waits for this one to end the process.
    if (Failing.exchange(true)) {
        for (;;)
            ::pause();
    }
    const std::string Named = Title();
    const std::string_view Name = Named.empty() ? std::string_view(program_invocation_short_name) : Named;
    std::fflush(nullptr);
    // One write: the line stays whole beside what another thread writes.
    iovec Parts[] = {{const_cast<char*>(Name.data()), Name.size()},
                     {const_cast<char*>(": "), 2},
                     {const_cast<char*>(Message.data()), Message.size()},
                     {const_cast<char*>("\n"), 1}};
    while (::writev(STDERR_FILENO, Parts, 4) < 0 && errno == EINTR) {
    }
    std::_Exit(1);
}

void FailInsteadOfAborting() noexcept
{
    std::set_terminate(FailOnTermination);
    rlimit Limit = {};
    if (::getrlimit(RLIMIT_AS, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY)
        return;
    // Every thread allocates from the main heap: a heap of a thread's own
    // takes 64 MiB of the address space at once, and glibc crashes on a
    // thread where it cannot have them.
    ::mallopt(M_ARENA_MAX, 1);
    try {
        FaultLine = Title() + ": out of memory\n";
    } catch (...) {
        return;
    }
    // A stack of its own: the fault may be the stack's end.
    static char FaultStack[64 * 1024];
    stack_t Stack = {};
    Stack.ss_sp = FaultStack;
    Stack.ss_size = sizeof FaultStack;
    ::sigaltstack(&Stack, nullptr);
    struct sigaction Action = {};
    Action.sa_handler = OnFault;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (const int Signal : {SIGSEGV, SIGBUS})
        ::sigaction(Signal, &Action, nullptr);
}
