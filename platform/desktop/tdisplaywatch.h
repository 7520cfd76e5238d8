#pragma once
// What Qt reports about the display, turned into this program's own ends.
// Without any display named, the program refuses to start. Qt aborts with a
// core dump when it cannot open the display: instead the user reads one line
// naming it and the program ends with exit code 1 (startfailure.h). A display
// that goes away while the program runs is the end of its session: the
// program ends with exit code 0, as when the user logs off: also when the
// program is writing to it just then, which would otherwise end it by SIGPIPE.
// Where Qt cannot load its plugin for the window system (short of memory, a
// library missing), the line says so, with the loader's reason, instead of
// blaming the display.

class TDisplayWatch {
public:
    // From here until Opened(), Qt's messages are held back. The line on an
    // unusable display names the display settings in force when the watch
    // was made, before the program chooses a window system of its own.
    TDisplayWatch();
    // The application object exists: held messages go out as usual.
    void Opened();
};
