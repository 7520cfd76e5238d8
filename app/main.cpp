// The program's entry point: the process made safe to start, the environment
// prepared, the application and its main window, the message loop. Every
// setting that holds for the whole process is made here, in this order.

#include "biorhythm.h"
#include "closekey.h"
#include "datetime.h"
#include "qtmessages.h"
#include "regional.h"
#include "runtimedirectory.h"
#include "screendepth.h"
#include "standardstreams.h"
#include "startenvironment.h"
#include "startfailure.h"
#include "tapplication.h"
#include "terminationsignals.h"
#include "unit1.h"

#include <QGuiApplication>
#include <QStyleFactory>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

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

// Qt's Wayland client may deadlock while the application object takes its
// connection down: one of its event threads waits in wl_display_read_events
// for a read prepared for another that has already quit, and the application
// waits for that thread (Qt 6.4, and again 6.11 under load, once the window
// closed on Alt+F4 with the calendar open). On Wayland the process ends once
// the window has gone.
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
    FailInsteadOfAborting();
    OpenStandardStreams();
    EndOnTerminationSignals();
    // Written to a display that has gone, the connection would raise SIGPIPE;
    // the write fails instead, and Qt reports the broken connection.
    std::signal(SIGPIPE, SIG_IGN);
    WatchQtMessages();
    PrepareEnvironment();
    // On X the window class ties the window to its desktop entry; on Wayland the
    // desktop file name becomes the app_id that ties it to its entry, name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(BIO_APP_ID));
    TApplication App(Argv[0]);
    DisplayOpened();
    GiveBackTheTemporaryDirectory();
    RefuseShallowScreen();
    // The classic style draws the bevels, frames and sizes that the window's
    // figures are made for; a desktop's own style would draw others.
    App.setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    new TCloseKey(&App);
    SetUpCalculation(App);
    int ExitCode = 0;
    {
        TForm1 Form1(&App);
        const TSignalsEndTheLoop SignalsEndTheLoop;
        ExitCode = App.Run();
    }
    EndBeforeWaylandTeardown(ExitCode);
    return ExitCode;
}
