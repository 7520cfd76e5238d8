// Standard input, output and error opened on /dev/null where they are closed.

#include "standardstreams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

void OpenStandardStreams() noexcept
{
    for (int Fd = 0; Fd <= 2; ++Fd) {
        if (::fcntl(Fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lower numbers are open by now, so /dev/null takes this one.
        const int Opened = ::open("/dev/null", Fd == 0 ? O_RDONLY : O_WRONLY);
        if (Opened > Fd) {
            ::dup2(Opened, Fd);
            ::close(Opened);
        }
    }
}
