#pragma once
// The application's connection to the X server, for the few requests that
// Qt makes no call for.

#include <QGuiApplication>

#include <xcb/xcb.h>

// Qt's connection where the application runs on X11; nullptr elsewhere (on
// Wayland, or before the application object exists).
inline xcb_connection_t* X11Connection()
{
    auto* X11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return X11 ? X11->connection() : nullptr;
}
