#pragma once
// The window scales itself to the screen's resolution and works in screen
// pixels. Qt's own scaling would enlarge it a second time, its place and
// outer size included, and stretch what it draws: KDE Plasma's X11 session,
// for one, sets QT_SCREEN_SCALE_FACTORS when the user picks a display scale.
// Every scaling asked of Qt counts as resolution instead.

class QScreen;

// Reads Qt's scaling settings and takes them out of the environment before
// Qt reads them; called once, before the application object exists.
void TakeQtScaling();

// Screen's resolution in the window's pixels: Qt's logical resolution (its
// physical one where QT_USE_PHYSICAL_DPI asked for that) times the scale
// factors asked of Qt, the global one and the screen's own.
int ScreenPixelsPerInch(const QScreen* Screen);
