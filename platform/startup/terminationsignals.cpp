// SIGTERM, SIGINT and SIGHUP: the program ends in order, or at once.

#include "terminationsignals.h"

#include <QCoreApplication>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How long the loop has to end in order before the process ends anyway.
constexpr unsigned LoopEndSeconds = 1;

// A signal writes a byte to the second, the loop's reader reads the first;
// made before anything could wait, and kept for the process's life.
int Socket[2] = {-1, -1};
volatile std::sig_atomic_t LoopRuns = 0;
volatile std::sig_atomic_t Requested = 0;

void EndNow(int)
{
    ::_exit(0);
}

void OnTerminationSignal(int)
{
    if (Requested || !LoopRuns)
        ::_exit(0);
    Requested = 1;
    ::alarm(LoopEndSeconds);
    const char Byte = 1;
    if (::write(Socket[1], &Byte, 1) != 1)
        ::_exit(0);
}

}

void EndOnTerminationSignals() noexcept
{
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, Socket);
    // glibc's signal() keeps a handler installed and restarts the calls it interrupts.
    std::signal(SIGALRM, EndNow);
    for (int Signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(Signal, OnTerminationSignal);
}

TSignalsEndTheLoop::TSignalsEndTheLoop()
    : QSocketNotifier(Socket[0], QSocketNotifier::Read)
{
    connect(this, &QSocketNotifier::activated, [] {
        char Buffer[16];
        while (::read(Socket[0], Buffer, sizeof Buffer) > 0) {
        }
        QCoreApplication::quit();
    });
    LoopRuns = 1;
}

TSignalsEndTheLoop::~TSignalsEndTheLoop()
{
    LoopRuns = 0;
}
