#pragma once
// How the program refuses to start: one line on standard error, "<title>:
// <message>", and exit code 1. The title is the executable file's, by the
// same rule as the window's title (ApplicationTitle), whatever name the
// program was started under. Every refusal ends the process the same way,
// with _Exit once stdio's buffers are out: some are reported from within
// Qt's message handler, on whichever thread reports, with Qt half started
// and a lock held, where exit() would run the destructors of objects still
// in use; the process ends owning nothing that needs an orderly end.

#include <string_view>

[[noreturn]] void Fail(std::string_view Message) noexcept;

// Installed first of all. An exception that nothing catches, anywhere
// (std::bad_alloc while the window is built, say), ends the program through
// Fail with its message rather than aborting with a core dump. Under an
// address-space limit (ulimit -v) Qt's own code may crash where memory runs
// out (its D-Bus thread unwinding from std::bad_alloc wakes the main thread
// to a connection never made): there a crash ends the program with the line
// "<title>: out of memory" and exit code 1, and every thread allocates from
// the main heap, since glibc crashes on a thread whose own heap cannot have
// its 64 MiB. Without a limit a crash is a fault to be reported and dumps
// core as usual.
void FailInsteadOfAborting() noexcept;
