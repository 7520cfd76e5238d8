#pragma once
// Sockets that stand for a bus or a display on a hostile start: one that
// takes connections and never answers (a hung daemon), and one that answers
// late (a bus at a busy login).

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace desktop {

// A listening Unix socket; on a socket file, or in the abstract namespace
// when path begins with '\0'. Throws std::runtime_error when it cannot listen.
int listenOn(const std::string& path);

class SilentListener {
public:
    explicit SilentListener(const std::string& path);
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    // Whether a client has connected and begun to speak within timeout.
    bool waitForClient(std::chrono::milliseconds timeout);

private:
    int m_listener = -1;
    std::vector<int> m_clients;
};

// A bus at path that passes each connection on to the bus at target once
// delay has passed, and then both ways as it comes.
class LateBus {
public:
    LateBus(const std::string& path, const std::string& target, std::chrono::milliseconds delay);
    ~LateBus();
    LateBus(const LateBus&) = delete;
    LateBus& operator=(const LateBus&) = delete;

    // How many connections it has taken so far.
    int connections() const { return m_connections; }

private:
    void relay(int client);

    std::string m_target;
    std::chrono::milliseconds m_delay;
    int m_listener = -1;
    int m_stop[2] = {-1, -1};
    std::atomic<int> m_connections{0};
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
};

}
