// The one way the program refuses to start.

#include "startfailure.h"

#include "programtexts.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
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

void Fail(std::string_view Message, const TAlsoShown& AlsoShown) noexcept
{
    const std::string Title = ApplicationTitle(ExecutablePath());
    std::fflush(nullptr);
    // One write: the line stays whole beside what another thread writes.
    iovec Parts[] = {{const_cast<char*>(Title.data()), Title.size()},
                     {const_cast<char*>(": "), 2},
                     {const_cast<char*>(Message.data()), Message.size()},
                     {const_cast<char*>("\n"), 1}};
    while (::writev(STDERR_FILENO, Parts, 4) < 0 && errno == EINTR) {
    }
    if (AlsoShown)
        AlsoShown(Title);
    std::_Exit(1);
}
