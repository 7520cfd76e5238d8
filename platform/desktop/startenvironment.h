#pragma once
// The process environment as Qt is to find it, prepared once, before the
// application object exists, in this order:
//
// - QT_QPA_PLATFORM: "xcb" where DISPLAY names an X display, "wayland"
//   otherwise, unless the user chose a platform. X wins where there is one
//   (XWayland on a Wayland desktop): there the window opens at its place and
//   the window manager learns that it has no maximise button.
// - QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, QT_USE_PHYSICAL_DPI: read and
//   removed, QT_ENABLE_HIGHDPI_SCALING read and set to "0": the window scales
//   itself, and counts any scaling asked of Qt as resolution (qtscaling.h).
// - XDG_RUNTIME_DIR: removed where it names no directory; TMPDIR: set to
//   "/dev/null" where no usable runtime directory exists, so that Qt leaves
//   no directory of its own behind, until the application object exists
//   (runtimedirectory.h). The session bus in it is looked up before.
// - DBUS_SESSION_BUS_ADDRESS: set to "disabled:", and AT_SPI_BUS_ADDRESS
//   removed, where the session bus, or the accessibility bus that Qt would
//   connect to at once, does not answer within two seconds, which Qt would
//   wait for without a limit, and where there is none, which D-Bus would
//   start (sessionbus.h). A bus that does not answer is named in one line.
//
// DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM as the user gave them are
// read before, by the watch on Qt's messages (qtmessages.h).

void PrepareEnvironment();
