#pragma once
// What the harness's two readers of Xlib (the connection and the window
// manager's view over it) share: a connection, window properties, the owning
// process, client messages.

#include "image.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

// One window property as Xlib returns it, freed with the object.

struct PropertyData {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = nullptr;

    PropertyData() = default;
    PropertyData(const PropertyData&) = delete;
    PropertyData& operator=(const PropertyData&) = delete;
    ~PropertyData()
    {
        if (data)
            XFree(data);
    }
};

// Whether window has property (of type, or of any type), read into result.
inline bool readProperty(Display* display, Window window, Atom property, PropertyData& result,
                         Atom type = AnyPropertyType)
{
    unsigned long after = 0;
    return XGetWindowProperty(display, window, property, 0, 1L << 20, False, type, &result.type, &result.format,
                              &result.count, &after, &result.data) == Success
        && result.data != nullptr;
}

// Format-32 items arrive as longs, whatever their type.
inline std::vector<long> longs(const PropertyData& property)
{
    if (property.format != 32)
        return {};
    const auto* items = reinterpret_cast<const long*>(property.data);
    return std::vector<long>(items, items + property.count);
}

// Windows come and go while they are looked at; the calls report that through
// their results, so the default error handler's exit is wrong here.
inline int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

// A connection to the X server displayName; throws when there is none.
inline Display* openDisplay(const std::string& displayName)
{
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        throw std::runtime_error("cannot connect to X display " + displayName);
    XSetErrorHandler(ignoreError);
    return display;
}

// The _NET_WM_PID of window, which Qt sets before mapping it.
inline std::optional<pid_t> processOf(Display* display, Window window)
{
    PropertyData property;
    if (!readProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), property, XA_CARDINAL)
        || property.format != 32 || property.count != 1)
        return std::nullopt;
    return static_cast<pid_t>(*reinterpret_cast<const long*>(property.data));
}

// Where window's inside lies on the screen, and its size.
inline Rect screenGeometry(Display* display, Window window)
{
    XWindowAttributes attributes;
    int x = 0;
    int y = 0;
    Window child = None;
    if (!XGetWindowAttributes(display, window, &attributes)
        || !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        throw std::runtime_error("cannot read the geometry of window " + std::to_string(window));
    return Rect{x, y, attributes.width, attributes.height};
}

// Sends a format-32 client message of type about window to target.
inline void sendClientMessage(Display* display, Window target, Window window, Atom type,
                              const std::array<long, 3>& data, long eventMask = NoEventMask)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    for (std::size_t i = 0; i < data.size(); ++i)
        event.xclient.data.l[i] = data[i];
    XSendEvent(display, target, False, eventMask, &event);
    XFlush(display);
}

}
