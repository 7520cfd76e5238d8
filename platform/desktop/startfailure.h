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
// "ulimit -v <KiB>" where the address space is limited; empty otherwise.
// Known once FailInsteadOfAborting has run.
std::string AddressSpaceLimit();

// Installed first of all. An exception that nothing catches, anywhere
// (std::bad_alloc while the window is built, say), ends the program through
// Fail with its message rather than aborting with a core dump. A crash
// (SIGSEGV, SIGBUS, an abort) where the address space in use has come within
// 16 MiB of its limit (ulimit -v) is memory run out in a library that takes
// no failed allocation into account (GLib's slice allocator aborts,
// fontconfig reads through a null pointer): it ends the program with the
// line "<title>: out of memory" and exit code 1. Any other crash is one:
// a line names its signal ("<title>: crashed: SIGSEGV at 0x718"), and the
// signal ends the program as it would have, dumping core for a crash
// reporter. Under a limit every thread allocates from the main heap, since
// glibc crashes on a thread whose own heap cannot have its 64 MiB.
void FailInsteadOfAborting() noexcept;
