#pragma once
// Qt has no image format for screens of fewer than 16 colour bits: it could
// draw nothing there, and its widgets crash trying. On such a screen the
// program refuses to start (startfailure.h).

// Once the application object exists.
void RefuseShallowScreen();
