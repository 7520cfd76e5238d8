#pragma once
// Two pieces of the start that Qt would do later, on the main thread, are
// begun before Qt starts, while the session bus is asked (sessionbus.h),
// which waits on other processes:
// - fontconfig reads its configuration and font caches, about 7 ms, which Qt
//   would otherwise have it do on the main thread when the window takes its
//   font. It reads them on a second thread, from TFontsAhead's construction
//   to Wait(). That thread reads the environment: nothing may change it
//   meanwhile.
// - Qt's library for the chosen window system is loaded, about 3 ms, which
//   the application object would otherwise load with its platform plugin
//   (on X11 with the cursor library that plugin opens).
// Either one that cannot be done (no thread to be had, no such library) is
// left to Qt, as before. Where the address space is limited (ulimit -v),
// neither is begun: a second thread's stack and heap would take 72 MiB of
// it, and the program's memory is spent in the order it was without them.
// From the fonts thread on, every thread of the process allocates from the
// main heap (M_ARENA_MAX 1), as fontconfig's data did when Qt had it read on
// the main thread: the program's threads (this one, Qt's X event reader and
// its D-Bus thread) allocate little, and heaps of their own kept pages that
// the one heap shares.

#include <thread>

class TFontsAhead {
public:
    TFontsAhead();
    ~TFontsAhead();
    TFontsAhead(const TFontsAhead&) = delete;
    TFontsAhead& operator=(const TFontsAhead&) = delete;

    // Once fontconfig has read them; at once where no thread reads them.
    void Wait();

private:
    std::thread FThread;
};

// Qt's libraries for the window system that QT_QPA_PLATFORM names (X11 or
// Wayland) are loaded and stay loaded; for any other platform none is.
void LoadWindowSystemLibraries();
