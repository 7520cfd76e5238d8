#pragma once
// The application's connection to the X server, and its atoms, for the few
// requests that Qt makes no call for.

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <xcb/xcb.h>

// Qt's connection where the application runs on X11; nullptr elsewhere (on
// Wayland, or before the application object exists).
inline xcb_connection_t* X11Connection()
{
    auto* X11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return X11 ? X11->connection() : nullptr;
}

// The atom of Name on Connection; XCB_ATOM_NONE where the server gives none.
inline xcb_atom_t X11Atom(xcb_connection_t* Connection, std::string_view Name)
{
    xcb_intern_atom_reply_t* Reply = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, static_cast<std::uint16_t>(Name.size()), Name.data()), nullptr);
    const xcb_atom_t Atom = Reply ? Reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(Reply);
    return Atom;
}
