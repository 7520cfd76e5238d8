// The frame-extents watch on X11, the fit to changed borders, the maximise
// undo and the desktop's reports of the window's state.

#include "framewatch.h"

#include "x11connection.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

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
    FAtom = X11Atom(Connection, "_NET_FRAME_EXTENTS");
    if (FAtom != XCB_ATOM_NONE)
        qGuiApp->installNativeEventFilter(this);
}

// Queued: a Wayland compositor's maximise resizes the window before Qt tells
// the window of its new state.
void TFrameWatch::Fit()
{
    QMetaObject::invokeMethod(this, [this] { FitNow(); }, Qt::QueuedConnection);
}

bool TFrameWatch::HeldMaximised()
{
    QWindow* Handle = FWindow->windowHandle();
    if (Handle && FHandle != Handle) {
        FHandle = Handle;
        Handle->installEventFilter(this);
    }
    // Qt's own Wayland title bar maximises Qt's window alone.
    if ((FWindow->windowState() & Maximised) || (Handle && (Handle->windowStates() & Maximised)))
        FHeld = true;
    return FHeld;
}

void TFrameWatch::FitNow()
{
    if (!FWindow->isVisible() || !FWindow->windowHandle() || HeldMaximised())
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
    if (HeldMaximised() && (FWindow->windowState() & Maximised))
        QMetaObject::invokeMethod(
            FWindow, [Window = FWindow] { Window->setWindowState(Window->windowState() & ~Maximised); },
            Qt::QueuedConnection);
}

// A state that Qt's window reports on its own came from the desktop: once it
// is not maximised, the desktop takes a size again.
bool TFrameWatch::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FHandle && Event->type() == QEvent::WindowStateChange && Event->spontaneous()
        && !(FHandle->windowStates() & Maximised) && FHeld) {
        FHeld = false;
        Fit();
    }
    return false;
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
        Fit();
    return false;
}
