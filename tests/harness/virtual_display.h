#pragma once
// A private X server (Xvfb) on a display number it chooses, taken down with
// its owner.

#include <string>
#include <sys/types.h>

namespace e2e {

class VirtualDisplay {
public:
    // Starts Xvfb with one screen of width x height pixels (1280 x 1024 unless
    // told) and depth bits (24 unless told) at 96 dpi and waits until it
    // accepts connections. Throws std::runtime_error when it does not come up.
    explicit VirtualDisplay(int depth = 24, int width = 1280, int height = 1024);
    ~VirtualDisplay();

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // The value for DISPLAY, e.g. ":3".
    const std::string& name() const { return m_name; }
    // Ends the server now, as an X session ends; every client loses its display.
    void stop();

private:
    // Whether Xvfb came up with screen ("WxHxD"); its log in log if not.
    bool start(const std::string& xvfb, const std::string& screen, std::string& log);

    pid_t m_pid = -1;
    std::string m_name;
};

}
