// Fontconfig's reading and Qt's window-system library, begun before Qt starts.

#include "startahead.h"

#include "startenvironment.h"

#include <QtGlobal>

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <string_view>
#include <sys/resource.h>
#include <system_error>

namespace {

// The libraries that Qt's platform plugins for X11 and Wayland are built on.
constexpr const char* XcbLibrary = "libQt" QT_STRINGIFY(QT_VERSION_MAJOR) "XcbQpa.so." QT_STRINGIFY(QT_VERSION_MAJOR);
constexpr const char* WaylandLibrary =
    "libQt" QT_STRINGIFY(QT_VERSION_MAJOR) "WaylandClient.so." QT_STRINGIFY(QT_VERSION_MAJOR);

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

void LoadWindowSystemLibrary()
{
    if (AddressSpaceLimited())
        return;
    const char* Platform = GivenVariable("QT_QPA_PLATFORM");
    const std::string_view Name = Platform ? Platform : "";
    const char* Library = nullptr;
    if (Name.substr(0, 3) == "xcb")
        Library = XcbLibrary;
    else if (Name.substr(0, 7) == "wayland")
        Library = WaylandLibrary;
    // Never unloaded: Qt's plugin uses it for the rest of the run.
    if (Library)
        ::dlopen(Library, RTLD_LAZY);
}
