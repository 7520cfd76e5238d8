#include "tapplication.h"
#include "tdisplaywatch.h"
#include "unit1.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The executable's own path, whatever name it was started under.
std::string ExecutablePath(const char* Argv0)
{
    std::string Path(4096, '\0');
    const ssize_t Length = ::readlink("/proc/self/exe", Path.data(), Path.size());
    if (Length <= 0 || static_cast<std::size_t>(Length) >= Path.size())
        return Argv0 ? Argv0 : "";
    Path.resize(static_cast<std::size_t>(Length));
    return Path;
}

bool HasDisplay()
{
    for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* Value = std::getenv(Name);
        if (Value && *Value)
            return true;
    }
    return false;
}

// An X display wins whenever there is one (XWayland on a Wayland desktop):
// there the window opens at its place, the window manager learns that it has
// no maximise button, and the window class ties it to its desktop entry.
// Native Wayland is left for desktops without X; there the desktop file name
// becomes the app_id that ties the window to its entry, name and icon.
void ChooseWindowSystem()
{
    const char* Chosen = std::getenv("QT_QPA_PLATFORM");
    if (!Chosen || !*Chosen) {
        const char* X = std::getenv("DISPLAY");
        ::setenv("QT_QPA_PLATFORM", X && *X ? "xcb" : "wayland", 1);
    }
    QGuiApplication::setDesktopFileName(QStringLiteral(BIO_APP_ID));
}

// Qt 6.4's Wayland client may deadlock while the application object takes
// its connection down (the event thread waits for a read that never comes).
// On Wayland the process therefore ends once the window has gone.
void EndBeforeWaylandTeardown()
{
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return;
    std::fflush(nullptr);
    std::_Exit(0);
}

}

int main(int, char** Argv)
{
    if (!HasDisplay()) {
        std::fputs("biorhythms: no display to open the window on (DISPLAY is not set)\n", stderr);
        return 1;
    }
    TDisplayWatch DisplayWatch("biorhythms");
    ChooseWindowSystem();
    const std::string Path = ExecutablePath(Argv[0]);
    TApplication App(Path.c_str());
    DisplayWatch.Opened();
    {
        TForm1 Window(&App);
        Form1 = &Window;
        App.Run();
        Form1 = nullptr;
    }
    EndBeforeWaylandTeardown();
    return 0;
}
