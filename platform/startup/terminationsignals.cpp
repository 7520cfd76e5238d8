// SIGTERM, SIGINT and SIGHUP: the program ends in order, or at once.

#include "terminationsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <initializer_list>
#include <sys/socket.h>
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

TSignalsEndTheLoop::TSignalsEndTheLoop()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, FSocket) != 0)
        return;
    FNotifier = new QSocketNotifier(FSocket[0], QSocketNotifier::Read);
    QObject::connect(FNotifier, &QSocketNotifier::activated, [Fd = FSocket[0]] {
        char Buffer[16];
        while (::read(Fd, Buffer, sizeof Buffer) > 0) {
        }
        QCoreApplication::quit();
    });
    LoopFd = FSocket[1];
}

TSignalsEndTheLoop::~TSignalsEndTheLoop()
{
    LoopFd = -1;
    delete FNotifier;
    for (const int Fd : FSocket) {
        if (Fd >= 0)
            ::close(Fd);
    }
}
