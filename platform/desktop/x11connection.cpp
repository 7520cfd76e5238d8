// The application's X connection, as Qt holds it.

#include "x11connection.h"

#include <QGuiApplication>

xcb_connection_t* X11Connection()
{
    auto* X11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return X11 ? X11->connection() : nullptr;
}
