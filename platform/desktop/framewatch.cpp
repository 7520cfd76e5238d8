// The frame-extents watch on X11, the fit to changed borders and the maximise undo.

#include "framewatch.h"

#include "x11connection.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

#include <xcb/xcb.h>

namespace {

constexpr Qt::WindowStates Maximised = Qt::WindowMaximized | Qt::WindowFullScreen;

}

TFrameWatch::TFrameWatch(QWidget* Window, const QRect& Outer)
    : FWindow(Window)
    , FOuter(Outer)
{
    xcb_connection_t* Connection = X11Connection();
    if (!Connection)
        return;
    const char Name[] = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* Reply =
        xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 0, sizeof Name - 1, Name), nullptr);
    if (!Reply)
        return;
    FAtom = Reply->atom;
    std::free(Reply);
    qGuiApp->installNativeEventFilter(this);
}

TFrameWatch::~TFrameWatch()
{
    if (FAtom != XCB_ATOM_NONE && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

void TFrameWatch::Fit()
{
    if (!FWindow->isVisible() || (FWindow->windowState() & Maximised) || !FWindow->windowHandle())
        return;
    const QMargins Frame = FWindow->windowHandle()->frameMargins();
    if (Frame.isNull() || Frame == FFittedFrame)
        return;
    FFittedFrame = Frame;
    // The client area's own place, from the borders just read: Qt's move()
    // adds the borders it knew at its last move event, which under kwin may
    // still be none, and so places the client where the frame belongs.
    FWindow->setGeometry(FOuter.left() + Frame.left(), FOuter.top() + Frame.top(),
                         FOuter.width() - Frame.left() - Frame.right(),
                         FOuter.height() - Frame.top() - Frame.bottom());
}

// Undone once the change has taken effect: a Wayland compositor may ignore an
// undo that comes sooner.
void TFrameWatch::StateChanged()
{
    if (FWindow->windowState() & Maximised)
        QMetaObject::invokeMethod(
            FWindow, [Window = FWindow] { Window->setWindowState(Window->windowState() & ~Maximised); },
            Qt::QueuedConnection);
}

bool TFrameWatch::nativeEventFilter(const QByteArray& Type, void* Message, qintptr*)
{
    if (Type != "xcb_generic_event_t")
        return false;
    const auto* Event = static_cast<const xcb_generic_event_t*>(Message);
    if ((Event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* Property = static_cast<const xcb_property_notify_event_t*>(Message);
    // Fitted once Qt has taken the notification itself.
    if (Property->atom == FAtom && Property->window == FWindow->internalWinId())
        QMetaObject::invokeMethod(FWindow, [this] { Fit(); }, Qt::QueuedConnection);
    return false;
}
