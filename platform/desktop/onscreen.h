#pragma once
// A window placed partly off a small screen cannot be used: on an 800 x 600
// virtual machine the designed place cut the bottom 29 px off, and at
// 640 x 480 or less the window lay mostly off the screen on bare X and under
// openbox. The place is moved onto the screen as little as needed
// (screenplace.h); on a screen that holds it nothing changes.

#include <QRect>

// Outer: a window's place and size, frame included. The screen it is on is
// the one it overlaps most, the primary one where it overlaps none.
QRect OnItsScreen(const QRect& Outer);
