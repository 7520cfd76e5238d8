#include "tapplication.h"
#include "tdisplaywatch.h"
#include "unit1.h"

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

}

int main(int, char** Argv)
{
    if (!HasDisplay()) {
        std::fputs("biorhythms: no display to open the window on (DISPLAY is not set)\n", stderr);
        return 1;
    }
    const std::string Path = ExecutablePath(Argv[0]);
    TDisplayWatch DisplayWatch("biorhythms");
    TApplication App(Path.c_str());
    DisplayWatch.Opened();
    TForm1 Window(&App);
    Form1 = &Window;
    App.Run();
    Form1 = nullptr;
    return 0;
}
