#pragma once
// The end of a session (SIGTERM, SIGINT, SIGHUP): the first one always ends
// the program with exit code 0. Before the message loop runs, and once it has
// ended, the process ends at once: nothing can be lost then. While the loop
// runs, the window is closed in order through the loop, and should the loop
// be held up in a call that does not return, the process ends a second later
// anyway, as it does at once on a second signal.

// Installed first of all, before anything that could wait.
void EndOnTerminationSignals() noexcept;

// While the loop runs: a signal writes a byte to Fd, whose reader ends the
// loop. -1: the loop has ended, signals end the process at once again.
void SendTerminationSignalsTo(int Fd) noexcept;
