// SIGTERM, SIGINT and SIGHUP: the program ends in order, or at once.

#include "terminationsignals.h"

#include <csignal>
#include <initializer_list>
#include <unistd.h>

namespace {

// How long the loop has to end in order before the process ends anyway.
constexpr unsigned LoopEndSeconds = 1;

volatile std::sig_atomic_t LoopFd = -1;
volatile std::sig_atomic_t Requested = 0;

void EndNow(int)
{
    ::_exit(0);
}

void OnTerminationSignal(int)
{
    const int Fd = LoopFd;
    if (Requested || Fd < 0)
        ::_exit(0);
    Requested = 1;
    ::alarm(LoopEndSeconds);
    const char Byte = 1;
    if (::write(Fd, &Byte, 1) != 1)
        ::_exit(0);
}

void Handle(int Signal, void (*Handler)(int))
{
    struct sigaction Action = {};
    Action.sa_handler = Handler;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    ::sigaction(Signal, &Action, nullptr);
}

}

void EndOnTerminationSignals() noexcept
{
    Handle(SIGALRM, EndNow);
    for (int Signal : {SIGTERM, SIGINT, SIGHUP})
        Handle(Signal, OnTerminationSignal);
}

void SendTerminationSignalsTo(int Fd) noexcept
{
    LoopFd = Fd;
}
