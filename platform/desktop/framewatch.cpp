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
    const char RequestName[] = "_NET_REQUEST_FRAME_EXTENTS";
    const xcb_intern_atom_cookie_t Cookie = xcb_intern_atom(Connection, 0, sizeof Name - 1, Name);
    const xcb_intern_atom_cookie_t RequestCookie = xcb_intern_atom(Connection, 0, sizeof RequestName - 1, RequestName);
    xcb_intern_atom_reply_t* Reply = xcb_intern_atom_reply(Connection, Cookie, nullptr);
    xcb_intern_atom_reply_t* RequestReply = xcb_intern_atom_reply(Connection, RequestCookie, nullptr);
    if (RequestReply)
        FRequestAtom = RequestReply->atom;
    std::free(RequestReply);
    if (!Reply)
        return;
    FAtom = Reply->atom;
    std::free(Reply);
    qGuiApp->installNativeEventFilter(this);
}

void TFrameWatch::AskBorders()
{
    xcb_connection_t* Connection = X11Connection();
    if (!Connection || FAtom == XCB_ATOM_NONE || FRequestAtom == XCB_ATOM_NONE || FWindow->isVisible())
        return;
    // The native window, made now rather than when it is shown, for the
    // window manager to answer about; a window manager that does not know
    // the request ignores it, and without one nobody receives it.
    const auto Window = static_cast<xcb_window_t>(FWindow->winId());
    xcb_get_geometry_reply_t* Geometry =
        xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, Window), nullptr);
    if (!Geometry)
        return;
    xcb_client_message_event_t Message = {};
    Message.response_type = XCB_CLIENT_MESSAGE;
    Message.format = 32;
    Message.window = Window;
    Message.type = FRequestAtom;
    xcb_send_event(Connection, 0, Geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&Message));
    xcb_flush(Connection);
    FBordersAsked = true;
    std::free(Geometry);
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
    QMargins Frame = FWindow->windowHandle()->frameMargins();
    // Shown but not yet framed: Qt knows no borders, the window manager's answer does.
    if (Frame.isNull() && FBordersAsked && !FWindow->windowHandle()->isExposed())
        Frame = AnsweredBorders();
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

QMargins TFrameWatch::AnsweredBorders() const
{
    xcb_connection_t* Connection = X11Connection();
    if (!Connection)
        return {};
    xcb_get_property_reply_t* Reply = xcb_get_property_reply(
        Connection,
        xcb_get_property(Connection, 0, static_cast<xcb_window_t>(FWindow->internalWinId()), FAtom,
                         XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    QMargins Borders;
    if (Reply && Reply->type == XCB_ATOM_CARDINAL && Reply->format == 32 && xcb_get_property_value_length(Reply) == 16) {
        // Left, right, top, bottom.
        const auto* Value = static_cast<const std::uint32_t*>(xcb_get_property_value(Reply));
        Borders = QMargins(static_cast<int>(Value[0]), static_cast<int>(Value[2]), static_cast<int>(Value[1]),
                           static_cast<int>(Value[3]));
    }
    std::free(Reply);
    return Borders;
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
