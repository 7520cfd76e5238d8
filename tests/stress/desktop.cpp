#include "desktop.h"

#include "xlib_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace stress {

namespace {

using e2e::longs;
using e2e::PropertyData;
using e2e::readProperty;

using Clock = std::chrono::steady_clock;
constexpr auto kPollInterval = std::chrono::milliseconds(5);
constexpr auto kWindowManagerTimeout = std::chrono::seconds(10);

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

std::vector<std::string> openboxEnvironment(const std::string& display, const std::string& home)
{
    const char* path = std::getenv("PATH");
    return {"DISPLAY=" + display, "HOME=" + home, "XDG_CONFIG_HOME=" + home, "XDG_CACHE_HOME=" + home,
            std::string("PATH=") + (path ? path : "")};
}

std::string openboxProgram()
{
    const std::optional<std::string> openbox = e2e::findOnPath("openbox");
    if (!openbox)
        throw std::runtime_error("openbox is not on PATH (Debian package openbox)");
    return *openbox;
}

}

ManagedDesktop::ManagedDesktop(const char* rcFile)
    : m_openbox(openboxProgram(), openboxEnvironment(m_display.name(), m_home.path().string()),
                {"--config-file", rcFile})
{
    WindowManagerView view(m_display.name());
    if (!view.waitForWindowManager(kWindowManagerTimeout))
        throw std::runtime_error("openbox did not take over the screen within 10 s; its output:\n"
                                 + m_openbox.output());
}

WindowManagerView::WindowManagerView(const std::string& displayName)
{
    m_display = e2e::openDisplay(displayName);
    m_root = DefaultRootWindow(m_display);
}

WindowManagerView::~WindowManagerView()
{
    XCloseDisplay(m_display);
}

Atom WindowManagerView::atom(const char* name)
{
    return XInternAtom(m_display, name, False);
}

bool WindowManagerView::waitForWindowManager(std::chrono::milliseconds timeout)
{
    return pollUntil(timeout, [&] { return XGetSelectionOwner(m_display, atom("WM_S0")) != None; });
}

std::vector<e2e::WindowId> WindowManagerView::clients()
{
    PropertyData property;
    if (!readProperty(m_display, m_root, atom("_NET_CLIENT_LIST"), property))
        return {};
    std::vector<e2e::WindowId> windows;
    for (const long item : longs(property))
        windows.push_back(static_cast<e2e::WindowId>(item));
    return windows;
}

e2e::WindowId WindowManagerView::waitForClient(pid_t pid, std::chrono::milliseconds timeout,
                                               const std::function<bool(e2e::WindowId)>& accept)
{
    e2e::WindowId found = e2e::kNoWindow;
    pollUntil(timeout, [&] {
        for (const e2e::WindowId window : clients()) {
            if (e2e::processOf(m_display, window) == pid && (!accept || accept(window))) {
                found = window;
                return true;
            }
        }
        return false;
    });
    return found;
}

bool WindowManagerView::waitForActive(e2e::WindowId window, std::chrono::milliseconds timeout)
{
    return pollUntil(timeout, [&] {
        PropertyData property;
        if (!readProperty(m_display, m_root, atom("_NET_ACTIVE_WINDOW"), property))
            return false;
        const std::vector<long> items = longs(property);
        return !items.empty() && static_cast<e2e::WindowId>(items.front()) == window;
    });
}

std::optional<FrameExtents> WindowManagerView::frameExtents(e2e::WindowId window)
{
    PropertyData property;
    if (!readProperty(m_display, window, atom("_NET_FRAME_EXTENTS"), property))
        return std::nullopt;
    const std::vector<long> items = longs(property);
    if (items.size() != 4)
        return std::nullopt;
    return FrameExtents{static_cast<int>(items[0]), static_cast<int>(items[1]), static_cast<int>(items[2]),
                        static_cast<int>(items[3])};
}

e2e::Rect WindowManagerView::clientGeometry(e2e::WindowId window)
{
    return e2e::screenGeometry(m_display, window);
}

std::vector<std::string> WindowManagerView::atomNames(e2e::WindowId window, const char* property)
{
    PropertyData data;
    if (!readProperty(m_display, window, atom(property), data))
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

std::vector<long> WindowManagerView::cardinals(e2e::WindowId window, const char* property)
{
    PropertyData data;
    if (!readProperty(m_display, window, atom(property), data))
        return {};
    return longs(data);
}

std::string WindowManagerView::windowName(e2e::WindowId window)
{
    PropertyData property;
    if (!readProperty(m_display, window, atom("_NET_WM_NAME"), property) || property.format != 8)
        return {};
    return std::string(reinterpret_cast<const char*>(property.data), property.count);
}

e2e::WindowId WindowManagerView::frameOf(e2e::WindowId window)
{
    Window current = window;
    for (;;) {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, current, &root, &parent, &children, &count))
            return e2e::kNoWindow;
        if (children)
            XFree(children);
        if (parent == root || parent == None)
            return current;
        current = parent;
    }
}

std::optional<Point> WindowManagerView::closeButtonCentre(e2e::WindowId window)
{
    const std::optional<FrameExtents> extents = frameExtents(window);
    const e2e::WindowId frame = frameOf(window);
    if (!extents || frame == e2e::kNoWindow || frame == window)
        return std::nullopt;
    const e2e::Rect client = clientGeometry(window);
    const int bandTop = client.y - extents->top;
    const int bandBottom = client.y;

    std::optional<Point> best;
    std::vector<Window> pending{frame};
    while (!pending.empty()) {
        const Window current = pending.back();
        pending.pop_back();
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, current, &root, &parent, &children, &count))
            continue;
        for (unsigned i = 0; i < count; ++i) {
            const Window child = children[i];
            XWindowAttributes attributes;
            if (child == window || !XGetWindowAttributes(m_display, child, &attributes)
                || attributes.map_state != IsViewable)
                continue;
            pending.push_back(child);
            int x = 0;
            int y = 0;
            Window ignored = None;
            XTranslateCoordinates(m_display, child, m_root, 0, 0, &x, &y, &ignored);
            const bool square = attributes.width == attributes.height && attributes.width >= 8;
            const Point centre{x + attributes.width / 2, y + attributes.height / 2};
            if (square && centre.y > bandTop && centre.y < bandBottom && (!best || centre.x > best->x))
                best = centre;
        }
        if (children)
            XFree(children);
    }
    return best;
}

void WindowManagerView::requestCloseThroughWindowManager(e2e::WindowId window)
{
    // Source 2: a pager or task bar.
    e2e::sendClientMessage(m_display, m_root, window, atom("_NET_CLOSE_WINDOW"), {CurrentTime, 2, 0},
                           SubstructureRedirectMask | SubstructureNotifyMask);
}

}
