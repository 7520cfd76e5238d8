#pragma once
// The window manager's view of the screen: which windows are its clients,
// their frames, the actions it allows, and where it drew the close button.

#include "image.h"
#include "x_connection.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

// _NET_FRAME_EXTENTS: the frame's width on each side of the client area.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// What the window manager tells about the screen, read over a connection
// that stays the caller's.
class WindowManagerView {
public:
    explicit WindowManagerView(XConnection& connection);

    // Whether a window manager holds the screen (owns WM_S0) and has said
    // what it supports (_NET_SUPPORTED) within timeout: until then a window
    // cannot know that it may ask for its frame before it is mapped.
    bool waitForWindowManager(std::chrono::milliseconds timeout);
    // The first managed window (_NET_CLIENT_LIST) of process pid that accept
    // (if given) takes; kNoWindow if none appears within timeout.
    WindowId waitForClient(pid_t pid, std::chrono::milliseconds timeout,
                           const std::function<bool(WindowId)>& accept = {});
    // Whether window holds the focus (_NET_ACTIVE_WINDOW) within timeout.
    bool waitForActive(WindowId window, std::chrono::milliseconds timeout);

    std::optional<FrameExtents> frameExtents(WindowId window);
    // The client area in root coordinates.
    Rect clientGeometry(WindowId window);
    // The names of the atoms in a list property such as _NET_WM_ALLOWED_ACTIONS.
    std::vector<std::string> atomNames(WindowId window, const char* property);
    // The 32-bit items of a property such as _MOTIF_WM_HINTS; empty if unset.
    std::vector<long> cardinals(WindowId window, const char* property);
    std::string windowName(WindowId window);
    // The window manager's frame around window: its ancestor that is a child
    // of the root (window itself where it has none); kNoWindow if it is gone.
    WindowId frameOf(WindowId window);

    // The centre, in root coordinates, of the close button that the window
    // manager drew for window: the rightmost square button in the frame's
    // title band (the rc file puts the close button last).
    std::optional<Point> closeButtonCentre(WindowId window);
    // Asks the window manager to close window, as a task bar does (_NET_CLOSE_WINDOW).
    void requestCloseThroughWindowManager(WindowId window);

private:
    std::vector<WindowId> clients();

    XConnection& m_connection;
    _XDisplay* m_display;
    WindowId m_root;
};

}
