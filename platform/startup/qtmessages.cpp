// Qt's messages: out as Qt writes them, but for those that end the program.

#include "qtmessages.h"

#include "givenvariable.h"
#include "runtimedirectory.h"
#include "startfailure.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

// Written before Qt starts, read by whichever of Qt's threads reports.
std::string OpeningRefusal;
std::atomic<bool> Opening{false};
QtMessageHandler QtsOwn = nullptr;

// What chooses the display, in the order the refusal names them.
constexpr const char* DisplayVariables[] = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"};

// The settings that chose the display: "DISPLAY=:98", "QT_QPA_PLATFORM=xcb,
// DISPLAY is not set", and a limit of the address space, short of which Qt
// fails to open a display that is fine.
std::string DisplaySettings()
{
    std::string Settings;
    for (const char* Name : DisplayVariables) {
        if (const char* Value = GivenVariable(Name))
            Settings += std::string(Settings.empty() ? "" : ", ") + Name + "=" + Value;
    }
    if (!GivenVariable("WAYLAND_DISPLAY") && !GivenVariable("DISPLAY"))
        Settings += std::string(Settings.empty() ? "" : ", ") + "DISPLAY is not set";
    return Settings + LimitNote();
}

void OnQtMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
    // Qt would abort with a core dump once its fatal error is written, and
    // wait for good for a thread it could not start.
    if (Type == QtFatalMsg || Text.startsWith(QLatin1String("QThread::start: Thread creation error")))
        Fail(Type == QtFatalMsg && Opening ? OpeningRefusal : Text.toLocal8Bit().toStdString() + LimitNote());
    // What Qt says, in its words, just before it ends the program because the
    // connection to the display has gone.
    if (Text.startsWith(QLatin1String("The X11 connection broke"))
        || Text.startsWith(QLatin1String("The Wayland connection broke"))) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    if (!IsKeptRuntimeDirectoryComplaint(Text))
        QtsOwn(Type, Context, Text);
}

}

void WatchQtMessages()
{
    if (std::none_of(std::begin(DisplayVariables), std::end(DisplayVariables), GivenVariable))
        Fail("no display to open the window on (DISPLAY is not set)");
    OpeningRefusal = "cannot open the display (" + DisplaySettings() + ")";
    Opening = true;
    QtsOwn = qInstallMessageHandler(OnQtMessage);
}

void DisplayOpened()
{
    Opening = false;
}
