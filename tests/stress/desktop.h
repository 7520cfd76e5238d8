#pragma once
// A private X server managed by a real window manager: openbox, or kwin with
// its Breeze decoration.

#include "child_process.h"
#include "temporary_directory.h"
#include "virtual_display.h"

#include <string>
#include <vector>

namespace stress {

// How a window manager is started: its program on PATH (and the Debian
// package that brings it), its arguments and more of its environment.
struct WindowManager {
    std::string program;
    std::string package;
    std::vector<std::string> arguments{};
    std::vector<std::string> environment{};
};

// Openbox configured by an rc file next to these tests.
WindowManager openbox(const char* rcFile = BIO_OPENBOX_RC);
// kwin_x11 as a fresh KDE session has it: Breeze frames, no compositing.
WindowManager kwin();

// Xvfb with the window manager running on it. Throws std::runtime_error
// when it does not take over the screen.
class ManagedDesktop {
public:
    explicit ManagedDesktop(const WindowManager& manager = openbox());

    const std::string& display() const { return m_display.name(); }

private:
    e2e::VirtualDisplay m_display;
    e2e::TemporaryDirectory m_home;
    e2e::ChildProcess m_manager;
};

}
