/*
 * Reads the window manager's state from properties on the root and client windows, and from the
 * window tree itself. The waiting methods repeat such reads through pollUntil until a condition
 * holds or time runs out, while the others read once and return an empty value when a property is
 * missing. closeButtonCentre combines both sources: the frame extents give the title band, and the
 * tree under the frame gives the candidate buttons.
 */
#include "window_manager_view.h"

#include "xlib_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <thread>

namespace e2e {

namespace {

// A window's parent and children in the window tree.
struct TreeNode {
    Window root = None;
    Window parent = None;
    std::vector<Window> children;
};

// Copies the child list into a vector so that the array Xlib allocated can be freed here. Returns
// nullopt when the query fails, for instance because the window has gone.
std::optional<TreeNode> queryTree(Display* display, Window window)
{
    TreeNode node;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &node.root, &node.parent, &children, &count))
        return std::nullopt;
    if (children) {
        node.children.assign(children, children + count);
        XFree(children);
    }
    return node;
}

using Clock = std::chrono::steady_clock;
constexpr auto kPollInterval = std::chrono::milliseconds(5);

// Tests the condition before the deadline, so it runs at least once even with a zero timeout.
template <class Predicate>
bool pollUntil(std::chrono::milliseconds timeout, Predicate done)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (done())
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

}

// Keeps a reference to connection and borrows its display, so connection must outlive this object.
WindowManagerView::WindowManagerView(XConnection& connection)
    : m_connection(connection)
    , m_display(connection.xlib())
    , m_root(connection.root())
{
}

bool WindowManagerView::waitForWindowManager(std::chrono::milliseconds timeout)
{
    return pollUntil(timeout, [&] {
        PropertyData supported;
        return XGetSelectionOwner(m_display, m_connection.atom("WM_S0")) != None
            && readProperty(m_display, m_root, m_connection.atom("_NET_SUPPORTED"), supported);
    });
}

std::vector<WindowId> WindowManagerView::clients()
{
    PropertyData property;
    if (!readProperty(m_display, m_root, m_connection.atom("_NET_CLIENT_LIST"), property))
        return {};
    std::vector<WindowId> windows;
    for (const long item : longs(property))
        windows.push_back(static_cast<WindowId>(item));
    return windows;
}

// The client list is read afresh on each pass, so a window managed later is still found. accept
// runs only for windows of process pid, and may see the same window again on later passes.
WindowId WindowManagerView::waitForClient(pid_t pid, std::chrono::milliseconds timeout,
                                          const std::function<bool(WindowId)>& accept)
{
    WindowId found = kNoWindow;
    pollUntil(timeout, [&] {
        for (const WindowId window : clients()) {
            if (processOf(m_display, window) == pid && (!accept || accept(window))) {
                found = window;
                return true;
            }
        }
        return false;
    });
    return found;
}

bool WindowManagerView::waitForActive(WindowId window, std::chrono::milliseconds timeout)
{
    return pollUntil(timeout, [&] {
        PropertyData property;
        if (!readProperty(m_display, m_root, m_connection.atom("_NET_ACTIVE_WINDOW"), property))
            return false;
        // The first item is all that counts.
        return property.format == 32 && property.count > 0
            && static_cast<WindowId>(*reinterpret_cast<const long*>(property.data)) == window;
    });
}

std::optional<FrameExtents> WindowManagerView::frameExtents(WindowId window)
{
    PropertyData property;
    if (!readProperty(m_display, window, m_connection.atom("_NET_FRAME_EXTENTS"), property))
        return std::nullopt;
    const std::vector<long> items = longs(property);
    // The property holds left, right, top and bottom in that order, the same order as the fields
    // of FrameExtents.
    if (items.size() != 4)
        return std::nullopt;
    return FrameExtents{static_cast<int>(items[0]), static_cast<int>(items[1]), static_cast<int>(items[2]),
                        static_cast<int>(items[3])};
}

Rect WindowManagerView::clientGeometry(WindowId window)
{
    return screenGeometry(m_display, window);
}

std::vector<std::string> WindowManagerView::atomNames(WindowId window, const char* property)
{
    PropertyData data;
    if (!readProperty(m_display, window, m_connection.atom(property), data))
        return {};
    std::vector<std::string> names;
    for (const long item : longs(data)) {
        char* name = XGetAtomName(m_display, static_cast<Atom>(item));
        if (name) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

std::vector<long> WindowManagerView::cardinals(WindowId window, const char* property)
{
    PropertyData data;
    if (!readProperty(m_display, window, m_connection.atom(property), data))
        return {};
    return longs(data);
}

std::string WindowManagerView::windowName(WindowId window)
{
    PropertyData property;
    // Text has 8-bit items, so count is the length in bytes.
    if (!readProperty(m_display, window, m_connection.atom("_NET_WM_NAME"), property) || property.format != 8)
        return {};
    return std::string(reinterpret_cast<const char*>(property.data), property.count);
}

WindowId WindowManagerView::frameOf(WindowId window)
{
    Window current = window;
    // Climbs one parent at a time. For a client inside a frame, the first pass moves to the frame
    // and the second finds the root as its parent and returns the frame. Without a frame the first
    // pass returns window itself.
    for (;;) {
        const std::optional<TreeNode> node = queryTree(m_display, current);
        if (!node)
            return kNoWindow;
        if (node->parent == node->root || node->parent == None)
            return current;
        current = node->parent;
    }
}

std::optional<Point> WindowManagerView::closeButtonCentre(WindowId window)
{
    const std::optional<FrameExtents> extents = frameExtents(window);
    const WindowId frame = frameOf(window);
    // A frame equal to window means that nothing was put around it, so there is no title band to
    // search.
    if (!extents || frame == kNoWindow || frame == window)
        return std::nullopt;
    const Rect client = clientGeometry(window);
    // The band lies directly above the client area: with client.y 339 and a top extent of 20 it
    // runs from 319 to 339.
    const int bandTop = client.y - extents->top;
    const int bandBottom = client.y;

    std::optional<Point> best;
    // Walks all levels below the frame with a stack, since buttons may be nested inside a title
    // bar window.
    std::vector<Window> pending{frame};
    while (!pending.empty()) {
        const Window current = pending.back();
        pending.pop_back();
        const std::optional<TreeNode> node = queryTree(m_display, current);
        if (!node)
            continue;
        for (const Window child : node->children) {
            XWindowAttributes attributes;
            // Skipping window also skips everything inside it, so the program's own square
            // controls are not considered. Windows that are not viewable are dropped with their
            // children.
            if (child == window || !XGetWindowAttributes(m_display, child, &attributes)
                || attributes.map_state != IsViewable)
                continue;
            pending.push_back(child);
            int x = 0;
            int y = 0;
            Window ignored = None;
            // Attributes give a position relative to the parent, so the origin is translated to
            // root coordinates to compare with the band.
            XTranslateCoordinates(m_display, child, m_root, 0, 0, &x, &y, &ignored);
            const bool square = attributes.width == attributes.height && attributes.width >= 8;
            const Point centre{x + attributes.width / 2, y + attributes.height / 2};
            // Of two 18-pixel squares at x 600 and 620, the centres are 609 and 629, and the
            // second wins whatever order the tree lists them in.
            if (square && centre.y > bandTop && centre.y < bandBottom && (!best || centre.x > best->x))
                best = centre;
        }
    }
    return best;
}

// The message goes to the root window with the substructure masks, which is where a window manager
// listens for such requests. Nothing here waits for the window to close.
void WindowManagerView::requestCloseThroughWindowManager(WindowId window)
{
    // Source 2: a pager or task bar.
    sendClientMessage(m_display, m_root, window, m_connection.atom("_NET_CLOSE_WINDOW"), {CurrentTime, 2, 0},
                      SubstructureRedirectMask | SubstructureNotifyMask);
}

}
