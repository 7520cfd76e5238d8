#pragma once
// A private X server managed by a real window manager: openbox, kwin with
// its Breeze decoration, xfwm4, IceWM or mutter.

#include "child_process.h"
#include "temporary_directory.h"
#include "virtual_display.h"

#include <string>
#include <vector>

namespace stress {

// How a window manager is started: its program on PATH (and the Debian
// package that brings it), its arguments and more of its environment, and
// whether it needs a session bus, which it then has of its own.
struct WindowManager {
    std::string program;
    std::string package;
    std::vector<std::string> arguments{};
    std::vector<std::string> environment{};
    bool sessionBus = false;
};

// Openbox configured by an rc file next to these tests.
WindowManager openbox(const char* rcFile = BIO_OPENBOX_RC);
// kwin_x11 as a fresh KDE session has it: Breeze frames, no compositing.
WindowManager kwin();
// Xfce's xfwm4 with its default theme, its settings daemon on its own bus.
WindowManager xfwm4();
// IceWM with its default theme and without its task bar.
WindowManager icewm();
// mutter as GNOME's X11 session has it: compositing, frames with invisible borders.
WindowManager mutter();

// Xvfb of width x height pixels with the window manager running on it.
// Throws std::runtime_error when it does not take over the screen.
class ManagedDesktop {
public:
    explicit ManagedDesktop(const WindowManager& manager = openbox(), int width = 1280, int height = 1024);

    const std::string& display() const { return m_display.name(); }

private:
    e2e::VirtualDisplay m_display;
    e2e::TemporaryDirectory m_home;
    e2e::ChildProcess m_manager;
};

}
