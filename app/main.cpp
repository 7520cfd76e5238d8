#include "biorhythm.h"
#include "datetime.h"
#include "regional.h"
#include "standardstreams.h"
#include "tapplication.h"
#include "tdisplaywatch.h"
#include "terminationsignals.h"
#include "unit1.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace {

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

// The calculation rounds as it was designed to, and writes its percentages
// with the decimal symbol of the user's number format, read again whenever
// the regional settings change.
void SetUpCalculation(TApplication& App)
{
    SetupNumericEnvironment();
    const auto ReadDecimalSeparator = [](TObject*) { SetDecimalSeparator(LocaleDecimalSeparator()); };
    ReadDecimalSeparator(&App);
    App.SetOnSettingsChanged(ReadDecimalSeparator);
}

// Qt 6.4's Wayland client may deadlock while the application object takes
// its connection down (the event thread waits for a read that never comes).
// On Wayland the process therefore ends once the window has gone.
void EndBeforeWaylandTeardown(int ExitCode)
{
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return;
    std::fflush(nullptr);
    std::_Exit(ExitCode);
}

}

int main(int, char** Argv)
{
    OpenStandardStreams();
    EndOnTerminationSignals();
    if (!HasDisplay()) {
        std::fputs("biorhythms: no display to open the window on (DISPLAY is not set)\n", stderr);
        return 1;
    }
    TDisplayWatch DisplayWatch("biorhythms");
    ChooseWindowSystem();
    TApplication App(Argv[0]);
    DisplayWatch.Opened();
    SetUpCalculation(App);
    int ExitCode = 0;
    {
        TForm1 Form1(&App);
        ExitCode = App.Run();
    }
    EndBeforeWaylandTeardown(ExitCode);
    return ExitCode;
}
