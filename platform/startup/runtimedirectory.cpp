// A runtime directory that Qt would make, kept from it while it starts.

#include "runtimedirectory.h"

#include <QString>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

std::atomic<bool> Kept{false};
std::optional<std::string> UsersTemporaryDirectory;

}

void KeepQtFromMakingARuntimeDirectory()
{
    // A directory that exists stays named: a Wayland compositor's socket may
    // be in it; Qt makes one that does not.
    const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat Directory = {};
    if (Runtime && (::stat(Runtime, &Directory) != 0 || !S_ISDIR(Directory.st_mode)))
        ::unsetenv("XDG_RUNTIME_DIR");
    if (const char* Given = std::getenv("TMPDIR"))
        UsersTemporaryDirectory = Given;
    ::setenv("TMPDIR", "/dev/null", 1);
    Kept = true;
}

void GiveBackTheTemporaryDirectory()
{
    if (!Kept.exchange(false))
        return;
    if (UsersTemporaryDirectory)
        ::setenv("TMPDIR", UsersTemporaryDirectory->c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

bool IsKeptRuntimeDirectoryComplaint(const QString& Text)
{
    return Kept && Text.startsWith(QLatin1String("QStandardPaths: "))
        && (Text.contains(QLatin1String("runtime directory")) || Text.contains(QLatin1String("XDG_RUNTIME_DIR")));
}
