#pragma once
// A private X server (Xvfb) on the first free display number from :1 on,
// taken down with its owner.

#include <string>
#include <sys/types.h>

namespace e2e {

class VirtualDisplay {
public:
    // Starts Xvfb with one 1280x1024 screen of depth bits (24 unless told) at
    // 96 dpi and waits until it accepts connections. Throws std::runtime_error
    // when it does not come up.
    explicit VirtualDisplay(int depth = 24);
    ~VirtualDisplay();

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // The value for DISPLAY, e.g. ":3".
    const std::string& name() const { return m_name; }
    // Ends the server now, as an X session ends; every client loses its display.
    void stop();

private:
    // Whether Xvfb came up on display number; its log in log if not.
    bool start(const std::string& xvfb, int number, int depth, std::string& log);

    pid_t m_pid = -1;
    std::string m_name;
};

}
