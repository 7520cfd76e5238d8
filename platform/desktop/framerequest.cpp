// The frame's borders asked of the window manager before the window is mapped.

#include "framerequest.h"

#include "x11connection.h"

#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include <xcb/xcb.h>

namespace {

// Bounds only the polling loop in RequestedFrame(); the replies awaited before it don't count.
constexpr std::chrono::seconds AnswerTime{1};

// An xcb reply is malloc'ed and the caller's to free; a null one is never passed to free.
template <class T>
std::unique_ptr<T, decltype(&std::free)> Owned(T* Reply)
{
    return {Reply, &std::free};
}

xcb_atom_t Atom(xcb_connection_t* Connection, const char* Name)
{
    // The 0 asks for the atom to be created if missing, so only a failed request gives
    // XCB_ATOM_NONE.
    const auto Reply = Owned(xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, static_cast<std::uint16_t>(std::strlen(Name)), Name), nullptr));
    return Reply ? Reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit items of a window's property; empty where it has none.
std::vector<std::uint32_t> Items(xcb_connection_t* Connection, xcb_window_t Window, xcb_atom_t Name)
{
    // The length is in 32-bit units: at most 4096 items are read, and a longer list is cut.
    const auto Reply = Owned(xcb_get_property_reply(
        Connection, xcb_get_property(Connection, 0, Window, Name, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr));
    // A missing property still gets a reply, with format 0.
    if (!Reply || Reply->format != 32)
        return {};
    const auto* First = static_cast<const std::uint32_t*>(xcb_get_property_value(Reply.get()));
    // The value's length is in bytes: 16 bytes make 4 items.
    return {First, First + xcb_get_property_value_length(Reply.get()) / 4};
}

}

// Blocks the calling thread while it polls; winId() creates the native window if there is none
// yet.
QMargins RequestedFrame(QWidget* Window)
{
    xcb_connection_t* Connection = X11Connection();
    if (!Connection)
        return {};
    const auto Client = static_cast<xcb_window_t>(Window->winId());
    const auto Geometry = Owned(xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, Client), nullptr));
    const xcb_atom_t Request = Atom(Connection, "_NET_REQUEST_FRAME_EXTENTS");
    // Without Geometry the query on window 0 fails and the list stays empty, so the return below
    // comes before Geometry->root is read.
    const std::vector<std::uint32_t> Supported = Items(Connection, Geometry ? Geometry->root : 0,
                                                       Atom(Connection, "_NET_SUPPORTED"));
    if (std::find(Supported.begin(), Supported.end(), Request) == Supported.end())
        return {};
    xcb_client_message_event_t Message = {};
    Message.response_type = XCB_CLIENT_MESSAGE;
    Message.format = 32;
    Message.window = Client;
    Message.type = Request;
    // Needs no flush: waiting for the next atom's reply sends it out.
    xcb_send_event(Connection, 0, Geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&Message));
    // Qt's own thread takes the events of its connection: the answer, a
    // property of the window, is looked for until it is there.
    const xcb_atom_t Extents = Atom(Connection, "_NET_FRAME_EXTENTS");
    // QMargins takes left, top, right, bottom, so the middle two are swapped: 1, 2, 20, 5 becomes
    // QMargins(1, 20, 2, 5).
    for (const auto Deadline = std::chrono::steady_clock::now() + AnswerTime;
         std::chrono::steady_clock::now() < Deadline; std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
        // Left, right, top, bottom.
        if (const std::vector<std::uint32_t> Borders = Items(Connection, Client, Extents); Borders.size() == 4)
            return QMargins(static_cast<int>(Borders[0]), static_cast<int>(Borders[2]), static_cast<int>(Borders[1]),
                            static_cast<int>(Borders[3]));
    }
    return {};
}
