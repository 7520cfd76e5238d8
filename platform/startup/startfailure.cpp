// The one way the program refuses to start, and the refusal instead of an abort.

#include "startfailure.h"

#include "programtexts.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <malloc.h>
#include <new>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

std::atomic<bool> Failing{false};
// Found while memory can be had, read by every refusal and the fault handler.
std::string Title;
rlim_t Limit = RLIM_INFINITY;
// How near its limit the address space in use is when an allocation fails:
// the largest single one of the start-up (a thread's stack, 8 MiB) and more.
constexpr std::size_t ShortMargin = 16 << 20;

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

// "<title>: " and the parts, in one write: the line stays whole beside
// what another thread writes. Async-signal-safe.
void WriteLine(std::initializer_list<std::string_view> Parts) noexcept
{
    iovec Pieces[8] = {{const_cast<char*>(Title.empty() ? program_invocation_short_name : Title.c_str()),
                        Title.empty() ? std::strlen(program_invocation_short_name) : Title.size()},
                       {const_cast<char*>(": "), 2}};
    int Count = 2;
    for (const std::string_view Part : Parts)
        Pieces[Count++] = {const_cast<char*>(Part.data()), Part.size()};
    while (::writev(STDERR_FILENO, Pieces, Count) < 0 && errno == EINTR) {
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

// Whether the address space has no room left for the margin: a reservation
// of it, which takes no memory, fails. Async-signal-safe.
bool AddressSpaceShort()
{
    void* Room = ::mmap(nullptr, ShortMargin, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (Room == MAP_FAILED)
        return true;
    ::munmap(Room, ShortMargin);
    return false;
}

// A fault where memory ran short ends the program as every refusal does;
// any other one is a crash: named in one line, and ended by its signal, so
// that its core dump reaches whatever collects them.
void OnFault(int Signal, siginfo_t* Info, void*)
{
    if (AddressSpaceShort()) {
        WriteLine({"out of memory\n"});
        ::_exit(1);
    }
    // Where the fault itself raised the signal, the address it names.
    char Hex[2 * sizeof(void*)];
    std::size_t Digits = 0;
    for (auto Address = reinterpret_cast<std::uintptr_t>(Info->si_addr); Info->si_code > 0 && (!Digits || Address);
         Address >>= 4)
        Hex[sizeof Hex - ++Digits] = "0123456789abcdef"[Address & 15];
    WriteLine({"crashed: SIG", sigabbrev_np(Signal), Digits ? " at 0x" : "", {Hex + sizeof Hex - Digits, Digits}, "\n"});
    // Blocked until the handler returns, then delivered with its default action.
    ::signal(Signal, SIG_DFL);
    ::raise(Signal);
}

}

void Tell(std::string_view Message) noexcept
{
    std::fflush(nullptr);
    WriteLine({Message, "\n"});
}

void Fail(std::string_view Message) noexcept
{
    // Once: a refusal on another thread meanwhile waits for this one to end the process.
    if (Failing.exchange(true)) {
        for (;;)
            ::pause();
    }
    Tell(Message);
    std::_Exit(1);
}

std::string LimitNote()
{
    return Limit == RLIM_INFINITY ? std::string() : ", ulimit -v " + std::to_string(Limit / 1024);
}

void FailInsteadOfAborting() noexcept
{
    std::set_terminate(FailOnTermination);
    try {
        Title = ApplicationTitle(ExecutablePath());
    } catch (...) {
        return;
    }
    rlimit Given = {};
    if (::getrlimit(RLIMIT_AS, &Given) == 0 && Given.rlim_cur != RLIM_INFINITY) {
        Limit = Given.rlim_cur;
        // Every thread allocates from the main heap: a heap of a thread's own
        // takes 64 MiB of the address space at once, and glibc crashes on a
        // thread where it cannot have them.
        ::mallopt(M_ARENA_MAX, 1);
    }
    // A stack of its own for the main thread, whose stack grows into the
    // address space as it is used: the fault may be its end. Every other
    // thread's stack is mapped whole as it starts, and does not grow.
    static char FaultStack[64 * 1024];
    const stack_t Stack = {FaultStack, 0, sizeof FaultStack};
    ::sigaltstack(&Stack, nullptr);
    struct sigaction Action = {};
    Action.sa_sigaction = OnFault;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    for (const int Signal : {SIGSEGV, SIGBUS, SIGABRT})
        ::sigaction(Signal, &Action, nullptr);
}
