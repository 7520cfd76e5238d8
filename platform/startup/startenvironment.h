#pragma once
// The process environment as Qt is to find it, prepared once, before the
// application object exists, in this order:
//
// - QT_QPA_PLATFORM: "xcb" where DISPLAY names an X display (XWayland too:
//   there the window opens at its place, without a maximise button),
//   "wayland" otherwise, unless the user chose a platform.
// - QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, QT_USE_PHYSICAL_DPI: read and
//   removed, QT_ENABLE_HIGHDPI_SCALING "0": the window scales itself (qtscaling.h).
// - XDG_RUNTIME_DIR: removed where it names no directory; TMPDIR: "/dev/null"
//   until the application object exists (runtimedirectory.h).
// - DBUS_SESSION_BUS_ADDRESS: "disabled:", and AT_SPI_BUS_ADDRESS removed,
//   where a bus does not answer in time or none is given (sessionbus.h).
//
// DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM as the user gave them are
// read before, by the watch on Qt's messages (qtmessages.h).

void PrepareEnvironment();
