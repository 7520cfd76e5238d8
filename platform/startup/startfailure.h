#pragma once
// How the program refuses to start: one line on standard error, "<title>:
// <message>", and exit code 1. The title is the executable file's, by the
// same rule as the window's title (ApplicationTitle), whatever name the
// program was started under. Every refusal ends the process the same way,
// with _Exit once stdio's buffers are out: some are reported from within
// Qt's message handler, on whichever thread reports, with Qt half started
// and a lock held, where exit() would run the destructors of objects still
// in use; the process ends owning nothing that needs an orderly end.

#include <string>
#include <string_view>

[[noreturn]] void Fail(std::string_view Message) noexcept;
// The same line, and the program goes on.
void Tell(std::string_view Message) noexcept;
// ", ulimit -v <KiB>" where the address space is limited, to follow a
// refusal's settings; empty otherwise. Known once FailInsteadOfAborting ran.
std::string LimitNote();

// Installed first of all. An exception that nothing catches, anywhere,
// ends the program through Fail with its message rather than aborting. A
// crash (SIGSEGV, SIGBUS, an abort) with the address space in use within
// 16 MiB of its limit (ulimit -v) is memory run out in a library that does
// not look at failed allocations (GLib's slice allocator aborts, fontconfig
// reads through a null pointer): "out of memory", exit code 1. Any other is
// a crash: a line names its signal ("crashed: SIGSEGV at 0x718"), which then
// ends the program with its core. Under a limit every thread allocates from
// the main heap: glibc crashes on a thread whose own heap finds no 64 MiB.
void FailInsteadOfAborting() noexcept;
