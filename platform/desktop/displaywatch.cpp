// The watch on the display: refused when none opens, the end when it goes.

#include "displaywatch.h"

#include "givenvariable.h"
#include "startfailure.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <sys/resource.h>

namespace {

// Written before Qt starts, read by whichever of Qt's threads reports.
std::string OpeningRefusal;
std::atomic<bool> Opening{false};
QtMessageHandler Previous = nullptr;

// What chooses the display, in the order the refusal names them.
constexpr const char* DisplayVariables[] = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"};

// The settings that chose the display: "DISPLAY=:98", "QT_QPA_PLATFORM=xcb,
// DISPLAY is not set", and a limit of the address space.
std::string DisplaySettings()
{
    std::string Settings;
    bool DisplayNamed = false;
    for (const char* Name : DisplayVariables) {
        const char* Value = GivenVariable(Name);
        if (!Value)
            continue;
        Settings += std::string(Settings.empty() ? "" : ", ") + Name + "=" + Value;
        if (std::string_view(Name) != "QT_QPA_PLATFORM")
            DisplayNamed = true;
    }
    if (!DisplayNamed)
        Settings += std::string(Settings.empty() ? "" : ", ") + "DISPLAY is not set";
    // Short of memory, Qt fails to open a display that is fine.
    rlimit Limit = {};
    if (::getrlimit(RLIMIT_AS, &Limit) == 0 && Limit.rlim_cur != RLIM_INFINITY)
        Settings += ", ulimit -v " + std::to_string(Limit.rlim_cur / 1024);
    return Settings;
}

// What Qt says, in its words, just before it ends the program because the
// connection to the display has gone.
bool IsDisplayGone(const QString& Text)
{
    return Text.startsWith(QLatin1String("The X11 connection broke"))
        || Text.startsWith(QLatin1String("The Wayland connection broke"));
}

void OnQtMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
    if (Opening) {
        if (Type == QtFatalMsg)
            Fail(OpeningRefusal);
        return;
    }
    if (IsDisplayGone(Text)) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    // Qt would abort with a core dump once its fatal error is written.
    if (Type == QtFatalMsg)
        Fail(Text.toLocal8Bit().toStdString());
    Previous(Type, Context, Text);
}

}

void WatchDisplay()
{
    if (std::none_of(std::begin(DisplayVariables), std::end(DisplayVariables), GivenVariable))
        Fail("no display to open the window on (DISPLAY is not set)");
    OpeningRefusal = "cannot open the display (" + DisplaySettings() + ")";
    Opening = true;
    Previous = qInstallMessageHandler(OnQtMessage);
}

void DisplayOpened()
{
    Opening = false;
}
