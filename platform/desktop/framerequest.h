#pragma once
// Openbox, xfwm4, IceWM, kwin and mutter map a window in a frame around the
// client area it has then, and report the frame's borders only once they
// have: a window mapped with its outer size as its client area stood first in
// a frame too large by the borders (442 x 315 under openbox, 450 x 324 under
// xfwm4), and on a small screen, moved onto it, first elsewhere (xfwm4 on
// 800 x 600 at y 276, then 310), until it fitted itself a few milliseconds
// later. Asked before the window is mapped (_NET_REQUEST_FRAME_EXTENTS), the
// window manager tells the borders it will give it, and the window is mapped
// fitted to them.

#include <QMargins>

class QWidget;

// Window: a top-level window not shown yet, whose flags and title are set.
// The borders of the frame that the window manager will give it, as it
// answers within a second; none on Wayland and where no window manager that
// knows the request answers.
QMargins RequestedFrame(QWidget* Window);
