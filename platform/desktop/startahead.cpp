// Fontconfig's reading and Qt's window-system libraries, begun before Qt starts.

#include "startahead.h"

#include "startenvironment.h"

#include <QtGlobal>

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <span>
#include <string_view>
#include <sys/resource.h>
#include <system_error>

namespace {

// The libraries that Qt's platform plugins for X11 and Wayland are built on,
// and the cursor library that the X11 plugin opens itself as it connects.
constexpr const char* XcbLibraries[] = {
    "libQt" QT_STRINGIFY(QT_VERSION_MAJOR) "XcbQpa.so." QT_STRINGIFY(QT_VERSION_MAJOR),
    "libXcursor.so.1",
};
constexpr const char* WaylandLibraries[] = {
    "libQt" QT_STRINGIFY(QT_VERSION_MAJOR) "WaylandClient.so." QT_STRINGIFY(QT_VERSION_MAJOR),
};

// Under a limit on the address space (ulimit -v) the start is as it was
// without any of this, its memory spent in the same order.
bool AddressSpaceLimited()
{
    rlimit AddressSpace = {};
    return ::getrlimit(RLIMIT_AS, &AddressSpace) != 0 || AddressSpace.rlim_cur != RLIM_INFINITY;
}

}

TFontsAhead::TFontsAhead()
{
    if (AddressSpaceLimited())
        return;
    // Before the first thread: every thread allocates from the one heap.
    ::mallopt(M_ARENA_MAX, 1);
    try {
        FThread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
    }
}

TFontsAhead::~TFontsAhead()
{
    Wait();
}

void TFontsAhead::Wait()
{
    if (FThread.joinable())
        FThread.join();
}

void LoadWindowSystemLibraries()
{
    if (AddressSpaceLimited())
        return;
    const char* Platform = GivenVariable("QT_QPA_PLATFORM");
    const std::string_view Name = Platform ? Platform : "";
    std::span<const char* const> Libraries;
    if (Name.substr(0, 3) == "xcb")
        Libraries = XcbLibraries;
    else if (Name.substr(0, 7) == "wayland")
        Libraries = WaylandLibraries;
    // Never unloaded: Qt uses them for the rest of the run.
    for (const char* Library : Libraries)
        ::dlopen(Library, RTLD_LAZY);
}
