#pragma once
// The end of a session (SIGTERM, SIGINT, SIGHUP): the first one always ends
// the program with exit code 0. Before the message loop runs, and once it has
// ended, the process ends at once: nothing can be lost then. While the loop
// runs, the window is closed in order through the loop, and should the loop
// be held up in a call that does not return, the process ends a second later
// anyway, as it does at once on a second signal.

#include <QSocketNotifier>

// Installed first of all, before anything that could wait.
void EndOnTerminationSignals() noexcept;

// While it lives, around the message loop: a signal writes a byte to a
// socket whose reader ends every running loop (an open error box's too);
// before and after, signals end the process at once.
class TSignalsEndTheLoop : public QSocketNotifier {
public:
    TSignalsEndTheLoop();
    ~TSignalsEndTheLoop() override;
};
