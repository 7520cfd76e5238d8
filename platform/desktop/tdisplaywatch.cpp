// The watch on the display: refused when none opens, the end when it goes.

#include "tdisplaywatch.h"

#include "startenvironment.h"
#include "startfailure.h"

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct THeldMessage {
    QtMsgType Type;
    std::string Category;
    QString Text;
};

// Where the display cannot be opened.
std::string OpeningRefusal;
QtMessageHandler Previous = nullptr;
bool Opening = false;
std::mutex HeldMutex;
// Never destroyed: Qt still reports (unloading its libraries) after this
// file's other objects are gone, when the program ends while opening.
std::vector<THeldMessage>& Held = *new std::vector<THeldMessage>;

// What chooses the display, in the order the line on an unusable display names them.
constexpr const char* DisplayVariables[] = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"};

bool AnyDisplayGiven()
{
    return std::any_of(std::begin(DisplayVariables), std::end(DisplayVariables), GivenVariable);
}

// The settings that chose the display: "DISPLAY=:98", "QT_QPA_PLATFORM=xcb,
// DISPLAY is not set".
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
    return DisplayNamed ? Settings : Settings + (Settings.empty() ? "" : ", ") + "DISPLAY is not set";
}

// What Qt says, in its words, just before it ends the program because the
// connection to the display has gone.
bool IsDisplayGone(const QString& Text)
{
    return Text.startsWith(QLatin1String("The X11 connection broke"))
        || Text.startsWith(QLatin1String("The Wayland connection broke"));
}

// Qt's library loader says why a plugin could not be loaded only in its
// debug lines, which are held while the display is being opened.
constexpr const char* LibraryCategory = "qt.core.library";
constexpr QLatin1String CannotLoad(" cannot load: ");

bool IsLibraryDebugLine(const THeldMessage& Message)
{
    return Message.Type == QtDebugMsg && Message.Category == LibraryCategory;
}

// Why the window system's plugin could not be loaded, if it could not.
QString PluginLoadFailure()
{
    for (const THeldMessage& Message : Held) {
        if (const qsizetype At = Message.Text.indexOf(CannotLoad); IsLibraryDebugLine(Message) && At >= 0)
            return Message.Text.mid(At + CannotLoad.size());
    }
    return {};
}

void OnQtMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
    {
        const std::lock_guard Lock(HeldMutex);
        if (Opening) {
            // Qt's own lines (the plugin it could not load, reinstalling) would only mislead.
            if (Type == QtFatalMsg) {
                const QString Failure = PluginLoadFailure();
                Fail(Failure.isEmpty()
                         ? OpeningRefusal
                         : "cannot load the window system's plugin: " + Failure.toLocal8Bit().toStdString());
            }
            Held.push_back({Type, Context.category ? Context.category : "", Text});
            return;
        }
    }
    if (IsDisplayGone(Text)) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    Previous(Type, Context, Text);
}

}

TDisplayWatch::TDisplayWatch()
{
    if (!AnyDisplayGiven())
        Fail("no display to open the window on (DISPLAY is not set)");
    // Read before the program picks a window system of its own: the line names
    // what the user's environment asked for.
    OpeningRefusal = "cannot open the display (" + DisplaySettings() + ")";
    // Written to a display that has gone, the connection would raise SIGPIPE;
    // the write fails instead, and Qt reports the broken connection.
    std::signal(SIGPIPE, SIG_IGN);
    {
        const std::lock_guard Lock(HeldMutex);
        Opening = true;
    }
    Previous = qInstallMessageHandler(OnQtMessage);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.core.library.debug=true"));
}

void TDisplayWatch::Opened()
{
    QLoggingCategory::setFilterRules(QString());
    std::vector<THeldMessage> Messages;
    {
        const std::lock_guard Lock(HeldMutex);
        Opening = false;
        Messages.swap(Held);
    }
    for (const THeldMessage& Message : Messages) {
        if (IsLibraryDebugLine(Message))
            continue;
        const QMessageLogContext Context(nullptr, 0, nullptr, Message.Category.c_str());
        Previous(Message.Type, Context, Message.Text);
    }
}
