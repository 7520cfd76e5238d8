#pragma once
// A window keeps the outer place and size it is described with, frame
// included, and is never maximised, whatever the desktop does. A window
// manager reports the frame's borders once the window is shown, and changes
// them when it redecorates it: a maximise undone at once (a rule for new windows) shows first the
// maximised frame's borders, then the restored frame's, and Qt reads them
// anew on X11 but tells the window nothing. Under
// kwin, Qt's own move() would place the client area where the frame belongs.
// And no hint keeps every desktop from offering a maximise: openbox drops it
// from a window's Motif functions only with resizing, kwin ignores it for
// every resizable window, and Qt's own Wayland title bar draws and obeys its
// maximise button whatever the window's flags. No size is set while the
// desktop holds the window maximised, until it reports the window restored:
// a Wayland compositor takes a window size other than the maximised one for
// a protocol error, which ends the program (weston 16), and Qt resizes the
// window to the maximised size before the window hears of the maximise.

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <cstdint>

class QWidget;
class QWindow;

class TFrameWatch : public QObject, public QAbstractNativeEventFilter {
public:
    // Window: a top-level window; Outer: its place and size, frame included.
    // Its native filter leaves the application with it.
    TFrameWatch(QWidget* Window, const QRect& Outer);

    // After the window is shown, moved or resized, and whenever the borders
    // change: the client area is fitted to the borders as they are then,
    // once the events that came with the change have been taken.
    void Fit();
    // After the window's state has changed: a maximise is undone.
    void StateChanged();

    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr* Result) override;

protected:
    // The states that the desktop reports to Qt's window.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FitNow();
    // Whether the desktop may hold the window maximised, as far as the window knows.
    bool HeldMaximised();

    QWidget* FWindow;
    QRect FOuter;
    QMargins FFittedFrame;
    std::uint32_t FAtom = 0;   // _NET_FRAME_EXTENTS, once watched on X11
    // Qt's window whose reported states are watched, once it exists.
    QPointer<QWindow> FHandle;
    // Seen maximised, and the desktop has not reported it otherwise since.
    bool FHeld = false;
};
