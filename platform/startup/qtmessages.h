#pragma once
// Qt's messages reach standard error as in any Qt program, what
// QT_DEBUG_PLUGINS and QT_LOGGING_RULES ask for too; a few end the program.
// Where Qt cannot open the display it would abort with a core dump after a
// fatal error about reinstalling that only misleads: one line names the
// display settings instead, exit code 1 (startfailure.h); any other fatal
// error of Qt's is that line itself. A display that goes away ends the
// session: exit code 0. A thread Qt could not start (its stack finds no room
// under an address-space limit) it would wait for for good: its line ends
// the program, exit code 1. Qt's complaint about the runtime directory it
// was kept from making is left out (runtimedirectory.h).

// Before the program chooses a window system of its own: refuses to start
// where no display is named at all; Qt's messages are taken from here on,
// and until DisplayOpened() its fatal error is the refusal to open the display.
void WatchQtMessages();
// The application object exists.
void DisplayOpened();
