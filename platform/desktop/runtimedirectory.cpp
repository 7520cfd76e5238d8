// A runtime directory that Qt would make, and complain of, kept from it.

#include "runtimedirectory.h"

#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QtMessageHandler Previous = nullptr;

void OnQtMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
    if (Text.startsWith(QLatin1String("QStandardPaths: "))
        && (Text.contains(QLatin1String("runtime directory")) || Text.contains(QLatin1String("XDG_RUNTIME_DIR"))))
        return;
    Previous(Type, Context, Text);
}

// What Qt takes as it is: a directory of the user's own, not a link, that
// only the user may enter.
bool IsUsableRuntimeDirectory(const char* Path)
{
    struct stat Directory = {};
    return Path && *Path && ::lstat(Path, &Directory) == 0 && S_ISDIR(Directory.st_mode)
        && Directory.st_uid == ::geteuid() && (Directory.st_mode & 07777) == 0700;
}

}

void KeepQtFromMakingARuntimeDirectory()
{
    const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsUsableRuntimeDirectory(Runtime))
        return;
    // A directory that exists stays named: a Wayland compositor's socket may
    // be in it. One that does not would be made.
    struct stat Directory = {};
    if (Runtime && (::stat(Runtime, &Directory) != 0 || !S_ISDIR(Directory.st_mode)))
        ::unsetenv("XDG_RUNTIME_DIR");
    // Qt's fallback lies in the temporary directory; none can be made in /dev/null.
    ::setenv("TMPDIR", "/dev/null", 1);
    Previous = qInstallMessageHandler(OnQtMessage);
}
