// The screen a place is on, the place moved onto it, the frame asked for before the mapping.

#include "onscreen.h"

#include "screenplace.h"
#include "x11connection.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

QRect OnItsScreen(const QRect& Outer)
{
    // Qt lists the primary screen first.
    std::vector<TScreenRect> Screens;
    for (const QScreen* Screen : QGuiApplication::screens()) {
        const QRect Bounds = Screen->geometry();
        Screens.push_back({Bounds.x(), Bounds.y(), Bounds.width(), Bounds.height()});
    }
    const TScreenRect Moved = MovedOntoItsScreen({Outer.x(), Outer.y(), Outer.width(), Outer.height()}, Screens);
    return {Moved.Left, Moved.Top, Moved.Width, Moved.Height};
}

namespace {

// The 32-bit items of a window's property; none where it has none.
std::vector<std::uint32_t> Items(xcb_connection_t* Connection, xcb_window_t Window, const char* Name)
{
    xcb_get_property_reply_t* Reply = xcb_get_property_reply(
        Connection, xcb_get_property(Connection, 0, Window, X11Atom(Connection, Name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
        nullptr);
    std::vector<std::uint32_t> Items;
    if (Reply && Reply->format == 32) {
        const auto* First = static_cast<const std::uint32_t*>(xcb_get_property_value(Reply));
        Items.assign(First, First + xcb_get_property_value_length(Reply) / 4);
    }
    std::free(Reply);
    return Items;
}

}

QMargins RequestedFrame(QWidget* Window)
{
    xcb_connection_t* Connection = X11Connection();
    if (!Connection)
        return {};
    const auto Client = static_cast<xcb_window_t>(Window->winId());
    xcb_get_geometry_reply_t* Geometry = xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, Client), nullptr);
    const xcb_window_t Root = Geometry ? Geometry->root : xcb_window_t{XCB_WINDOW_NONE};
    std::free(Geometry);
    const xcb_atom_t Request = X11Atom(Connection, "_NET_REQUEST_FRAME_EXTENTS");
    const std::vector<std::uint32_t> Supported = Items(Connection, Root, "_NET_SUPPORTED");
    if (std::find(Supported.begin(), Supported.end(), Request) == Supported.end())
        return {};
    xcb_client_message_event_t Message = {};
    Message.response_type = XCB_CLIENT_MESSAGE;
    Message.format = 32;
    Message.window = Client;
    Message.type = Request;
    xcb_send_event(Connection, 0, Root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&Message));
    // Qt's own thread takes the events of its connection: the answer, a
    // property of the window, is looked for until it is there.
    for (const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
         std::chrono::steady_clock::now() < Deadline; std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
        // Left, right, top, bottom.
        if (const std::vector<std::uint32_t> Borders = Items(Connection, Client, "_NET_FRAME_EXTENTS");
            Borders.size() == 4)
            return QMargins(static_cast<int>(Borders[0]), static_cast<int>(Borders[2]), static_cast<int>(Borders[1]),
                            static_cast<int>(Borders[3]));
    }
    return {};
}
