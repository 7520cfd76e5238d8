#pragma once
// A window placed partly off a small screen cannot be used: on an 800 x 600
// virtual machine the designed place cut the bottom 29 px off, and at
// 640 x 480 or less the window lay mostly off the screen on bare X and under
// openbox. The place is moved onto the screen as little as needed
// (screenplace.h); on a screen that holds it nothing changes.
//
// Openbox, xfwm4, IceWM and mutter frame a window around the client area it
// is mapped with: mapped with its outer size, it stood first in a frame too
// large by the borders (442 x 315 under openbox), on a small screen first
// elsewhere too (xfwm4 on 800 x 600 at y 276), until it fitted itself.
// Asked before the mapping (_NET_REQUEST_FRAME_EXTENTS), the window manager
// tells the borders it will give, and the window is mapped fitted to them.

#include <QMargins>
#include <QRect>

class QWidget;

// Outer: a window's place and size, frame included. The screen it is on is
// the one it overlaps most, the primary one where it overlaps none.
QRect OnItsScreen(const QRect& Outer);

// Window: a top-level window not shown yet, its flags and title set. The
// borders the window manager will give it, as it answers within a second;
// none on Wayland and where no window manager answers the request.
QMargins RequestedFrame(QWidget* Window);
