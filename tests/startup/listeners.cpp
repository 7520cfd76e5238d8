/*
 * Opens Unix stream sockets that play a difficult peer. One class leaves its clients unanswered;
 * the other accepts on one thread and gives each client a relay thread, which waits and then
 * copies bytes to and from the target. Those threads share a pipe that carries no data: closing
 * its write end wakes them all to stop.
 */
#include "listeners.h"

#include <cstddef>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace desktop {

namespace {

sockaddr_un addressOf(const std::string& path, socklen_t& length)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    // A file path counts its closing zero; an abstract name does not, since there every counted
    // byte belongs to the name. With sun_path at offset 2, "/tmp/a" gives 2 + 6 + 1 = 9 and
    // "\0bus" gives 2 + 4 = 6.
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (path[0] ? 1 : 0));
    return address;
}

}

int listenOn(const std::string& path)
{
    socklen_t length = 0;
    sockaddr_un address = addressOf(path, length);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(listener, 4) != 0) {
        if (listener >= 0)
            ::close(listener);
        throw std::runtime_error("cannot listen on " + path);
    }
    return listener;
}

SilentListener::SilentListener(const std::string& path)
    : m_listener(listenOn(path))
{
}

SilentListener::~SilentListener()
{
    for (const int fd : m_clients)
        ::close(fd);
    ::close(m_listener);
}

// The timeout applies to each of the two waits, so 100 ms can become about 200.
bool SilentListener::waitForClient(std::chrono::milliseconds timeout)
{
    pollfd listening{m_listener, POLLIN, 0};
    if (::poll(&listening, 1, static_cast<int>(timeout.count())) != 1)
        return false;
    const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return false;
    // Kept open until destruction: closing it here would show the client an end of stream instead
    // of silence.
    m_clients.push_back(client);
    pollfd speaking{client, POLLIN, 0};
    return ::poll(&speaking, 1, static_cast<int>(timeout.count())) == 1;
}

LateBus::LateBus(const std::string& path, const std::string& target, std::chrono::milliseconds delay)
    : m_target(target)
    , m_delay(delay)
    , m_listener(listenOn(path))
{
    if (::pipe2(m_stop, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    m_threads.emplace_back([this] {
        for (;;) {
            pollfd ready[2] = {{m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (::poll(ready, 2, -1) < 0 || ready[1].revents)
                return;
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            ++m_connections;
            const std::lock_guard lock(m_mutex);
            m_threads.emplace_back([this, client] { relay(client); });
        }
    });
}

LateBus::~LateBus()
{
    ::close(m_stop[1]);
    // The accepting thread is first; those it started are joined after it.
    for (std::size_t index = 0;; ++index) {
        std::thread thread;
        {
            // Released before the join, because the accepting thread may need it to add a relay;
            // that can also reallocate the vector, so the thread is moved out first. Once index 0
            // is joined, the vector no longer grows.
            const std::lock_guard lock(m_mutex);
            if (index == m_threads.size())
                break;
            thread = std::move(m_threads[index]);
        }
        thread.join();
    }
    ::close(m_stop[0]);
    ::close(m_listener);
}

void LateBus::relay(int client)
{
    pollfd stopped{m_stop[0], POLLIN, 0};
    socklen_t length = 0;
    sockaddr_un address = addressOf(m_target, length);
    const int bus = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // This poll doubles as the delay: 0 means it ran out in full, while a stop ends it early and
    // skips the connection.
    if (::poll(&stopped, 1, static_cast<int>(m_delay.count())) == 0 && bus >= 0
        && ::connect(bus, reinterpret_cast<sockaddr*>(&address), length) == 0) {
        for (;;) {
            pollfd ready[3] = {{client, POLLIN, 0}, {bus, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (::poll(ready, 3, -1) < 0 || ready[2].revents)
                break;
            char buffer[4096];
            // One direction per round, the client first; with the stop pipe ruled out, a quiet
            // client means the bus woke the poll.
            const int from = ready[0].revents ? client : bus;
            const ssize_t count = ::read(from, buffer, sizeof buffer);
            if (count <= 0 || ::write(from == client ? bus : client, buffer, static_cast<std::size_t>(count)) != count)
                break;
        }
    }
    if (bus >= 0)
        ::close(bus);
    ::close(client);
}

}
