// The one way the program refuses to start.

#include "startfailure.h"

#include "programtexts.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <sys/uio.h>
#include <unistd.h>

namespace {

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

}

void Fail(std::string_view Message) noexcept
{
    // Out of memory, the title may not be had: the name started under stands in.
    std::string Title;
    try {
        Title = ApplicationTitle(ExecutablePath());
    } catch (...) {
    }
    const std::string_view Name = Title.empty() ? std::string_view(program_invocation_short_name) : Title;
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

namespace {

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

}

void FailOnUncaughtExceptions() noexcept
{
    std::set_terminate(FailOnTermination);
}
