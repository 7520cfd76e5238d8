#pragma once
// A private X server managed by openbox, and what the window manager tells
// about the program's windows: which are its clients, their frames, the
// actions it allows, and where it drew the close button.

#include "child_process.h"
#include "image.h"
#include "temporary_directory.h"
#include "virtual_display.h"
#include "x_connection.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

struct _XDisplay;

namespace stress {

struct Point {
    int x = 0;
    int y = 0;
};

// _NET_FRAME_EXTENTS: the frame's width on each side of the client area.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Xvfb with openbox (configured by an rc file next to these tests) running
// on it. Throws std::runtime_error when openbox does not take over the screen.
class ManagedDesktop {
public:
    explicit ManagedDesktop(const char* rcFile = BIO_OPENBOX_RC);

    const std::string& display() const { return m_display.name(); }

private:
    e2e::VirtualDisplay m_display;
    e2e::TemporaryDirectory m_home;
    e2e::ChildProcess m_openbox;
};

// One Xlib connection that reads the window manager's view of the screen.
class WindowManagerView {
public:
    explicit WindowManagerView(const std::string& displayName);
    ~WindowManagerView();

    WindowManagerView(const WindowManagerView&) = delete;
    WindowManagerView& operator=(const WindowManagerView&) = delete;

    // Whether a window manager holds the screen (owns WM_S0) within timeout.
    bool waitForWindowManager(std::chrono::milliseconds timeout);
    // The first managed window (_NET_CLIENT_LIST) of process pid that accept
    // (if given) takes; kNoWindow if none appears within timeout.
    e2e::WindowId waitForClient(pid_t pid, std::chrono::milliseconds timeout,
                                const std::function<bool(e2e::WindowId)>& accept = {});
    // Whether window holds the focus (_NET_ACTIVE_WINDOW) within timeout.
    bool waitForActive(e2e::WindowId window, std::chrono::milliseconds timeout);

    std::optional<FrameExtents> frameExtents(e2e::WindowId window);
    // The client area in root coordinates.
    e2e::Rect clientGeometry(e2e::WindowId window);
    // The names of the atoms in a list property such as _NET_WM_ALLOWED_ACTIONS.
    std::vector<std::string> atomNames(e2e::WindowId window, const char* property);
    // The 32-bit items of a property such as _MOTIF_WM_HINTS; empty if unset.
    std::vector<long> cardinals(e2e::WindowId window, const char* property);
    std::string windowName(e2e::WindowId window);

    // The centre, in root coordinates, of the close button that the window
    // manager drew for window: the rightmost square button in the frame's
    // title band (the rc file puts the close button last).
    std::optional<Point> closeButtonCentre(e2e::WindowId window);
    // Asks the window manager to close window, as a task bar does (_NET_CLOSE_WINDOW).
    void requestCloseThroughWindowManager(e2e::WindowId window);

private:
    unsigned long atom(const char* name);
    std::vector<e2e::WindowId> clients();
    e2e::WindowId frameOf(e2e::WindowId window);

    _XDisplay* m_display = nullptr;
    e2e::WindowId m_root = e2e::kNoWindow;
};

}
