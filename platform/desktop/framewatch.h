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
// maximise button whatever the window's flags.

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QRect>

#include <cstdint>

class QWidget;

class TFrameWatch : public QAbstractNativeEventFilter {
public:
    // Window: a top-level window; Outer: its place and size, frame included.
    TFrameWatch(QWidget* Window, const QRect& Outer);
    ~TFrameWatch() override;
    TFrameWatch(const TFrameWatch&) = delete;
    TFrameWatch& operator=(const TFrameWatch&) = delete;

    // After the window is shown, moved or resized, and whenever the borders
    // change: the client area is fitted to the borders as they are now.
    void Fit();
    // After the window's state has changed: a maximise is undone.
    void StateChanged();

    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr* Result) override;

private:
    QWidget* FWindow;
    QRect FOuter;
    QMargins FFittedFrame;
    std::uint32_t FAtom = 0;   // _NET_FRAME_EXTENTS, once watched on X11
};
