#pragma once
// Qt's messages reach standard error as in any Qt program, those that
// QT_DEBUG_PLUGINS and QT_LOGGING_RULES ask for too; a few are turned into
// this program's own ends. Qt aborts with a core dump when it cannot open
// the display, after a fatal error about reinstalling that only misleads:
// instead the user reads one line naming the display settings, and the
// program ends with exit code 1 (startfailure.h); any other fatal error of
// Qt's is the one line itself. A display that goes away while the program
// runs is the end of its session: the program ends with exit code 0, as at a
// logout. A thread Qt could not start (under an address-space limit its
// stack finds no room) is waited for for good, by the session bus's callers
// or the display's event reader: the program ends with that line and exit
// code 1 instead. Qt's complaint about the runtime directory that the
// program kept it from making is not shown (runtimedirectory.h).

// Before the program chooses a window system of its own: refuses to start
// where no display is named at all; Qt's messages are taken from here on,
// and until DisplayOpened() its fatal error is the refusal to open the display.
void WatchQtMessages();
// The application object exists.
void DisplayOpened();
