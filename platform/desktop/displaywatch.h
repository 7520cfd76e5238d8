#pragma once
// What Qt does about the display, turned into this program's own ends. Qt
// aborts with a core dump when it cannot open the display, after lines about
// plugins and reinstalling that only mislead: instead the user reads one
// line naming the display settings, and the program ends with exit code 1
// (startfailure.h). A display that goes away while the program runs is the
// end of its session: the program ends with exit code 0, as at a logout.
// Any other fatal error of Qt's ends the program with its message as the
// one line, rather than with a core dump.

// Before the program chooses a window system of its own: refuses to start
// where no display is named at all. From here until DisplayOpened(), what Qt
// says is not shown, and its fatal error is that refusal.
void WatchDisplay();
// The application object exists: Qt's messages go out as usual.
void DisplayOpened();
