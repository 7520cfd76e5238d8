#pragma once
// One run of the program on a private X server, from its start to its
// window's first paint, with the means to look at the window and to use it.

#include "image.h"
#include "program.h"
#include "virtual_display.h"
#include "x_connection.h"

#include <chrono>
#include <string>
#include <vector>

// How the user's desktop is set up for a run.
struct Desktop {
    int depth = 24;                       // colour bits of the screen
    std::string resources;                // the screen's resources, e.g. "Xft.dpi:\t192\n"
    std::vector<std::string> environment; // more of the program's environment, NAME=value
    int width = 1280;                     // the screen's size in pixels
    int height = 1024;
};

class ProgramRun {
public:
    // Starts a server and the program with LANG=locale (and the given
    // command-line arguments), and waits until the window is mapped, painted
    // and still. Throws std::runtime_error (with the program's output) when it
    // does not get there.
    explicit ProgramRun(const std::string& locale, const std::vector<std::string>& arguments = {},
                        const Desktop& desktop = {});

    e2e::XConnection& connection() { return m_connection; }
    e2e::ChildProcess& process() { return m_program.process(); }
    const std::string& display() const { return m_display.name(); }
    e2e::WindowId window() const { return m_window; }
    // The window's background colour, read from an empty spot once painted.
    e2e::Rgb background() const { return m_background; }
    // Every distinct picture of the client area from the window's mapping
    // until it first came to rest; the last is the settled window.
    const std::vector<e2e::Image>& startFrames() const { return m_startFrames; }

    // The pixels of a client-area rectangle.
    e2e::Image capture(const e2e::Rect& area);
    // The whole client area.
    e2e::Image screenshot();
    // A left click at the centre of a client-area rectangle.
    void click(const e2e::Rect& control);
    // A click at a client-area point, with the left button unless told (see e2e::click).
    void clickAt(int x, int y, int button = 1);
    void clickAt(e2e::Point point) { clickAt(point.x, point.y); }
    // Gives the window the keyboard focus, as a window manager would.
    void focus();
    void pressKeys(const std::vector<std::string>& keys);
    void typeText(const std::string& text);

    // After input that should change area: whether it changed from before
    // and then came to rest.
    bool waitForChange(const e2e::Rect& area, const e2e::Image& before);
    // After input that should change nothing there: whether the program has
    // taken the input and area is at rest.
    bool settle(const e2e::Rect& area);

private:
    // How the program is started; sets up the screen's resources first.
    e2e::ProgramOptions prepare(const std::string& locale, const std::vector<std::string>& arguments,
                                const Desktop& desktop);

    e2e::VirtualDisplay m_display;
    e2e::XConnection m_connection;
    e2e::Program m_program;
    e2e::WindowId m_window = e2e::kNoWindow;
    e2e::Rect m_geometry;
    std::vector<e2e::Image> m_startFrames;
    e2e::Rgb m_background;
};
