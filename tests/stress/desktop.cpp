/*
 * Starts a window manager on a private X display and returns from construction only once it
 * manages the screen. The two factory functions describe a manager as plain data; the constructor
 * turns that into a full path, an environment and a running process, then polls the display
 * through a connection of its own. A missing program or a manager that doesn't take over ends in
 * std::runtime_error.
 */
#include "desktop.h"

#include "program_environment.h"
#include "window_manager_view.h"
#include "x_connection.h"

#include <chrono>
#include <stdexcept>

namespace stress {

namespace {

// The constructor's error message spells out 20 s, so the two must change together.
constexpr auto kWindowManagerTimeout = std::chrono::seconds(20);

std::vector<std::string> managerEnvironment(const WindowManager& manager, const std::string& display,
                                            const std::filesystem::path& home)
{
    // Both XDG directories lie in the temporary home, which keeps the user's own settings out of
    // the run.
    std::vector<std::string> more{"XDG_CONFIG_HOME=" + home.string(), "XDG_CACHE_HOME=" + home.string()};
    more.insert(more.end(), manager.environment.begin(), manager.environment.end());
    return e2e::programEnvironment({.display = display, .home = home, .more = more});
}

std::string managerProgram(const WindowManager& manager)
{
    const std::optional<std::string> path = e2e::findOnPath(manager.program);
    if (!path)
        throw std::runtime_error(manager.program + " is not on PATH (Debian package " + manager.package + ")");
    return *path;
}

}

WindowManager openbox(const char* rcFile)
{
    return {"openbox", "openbox", {"--config-file", rcFile}};
}

WindowManager kwin()
{
    // No session bus: kwin would otherwise have one launched for it, which
    // outlives the test.
    return {"kwin_x11", "kwin-x11", {"--replace"},
            {"DBUS_SESSION_BUS_ADDRESS=disabled:", "KWIN_COMPOSE=N", "QT_QPA_PLATFORM=xcb"}};
}

// Relies on the member order in the class: display and home must exist before the manager starts,
// and are destroyed after it.
ManagedDesktop::ManagedDesktop(const WindowManager& manager)
    : m_manager(managerProgram(manager), managerEnvironment(manager, m_display.name(), m_home.path()),
                manager.arguments)
{
    e2e::XConnection connection(m_display.name());
    if (!e2e::WindowManagerView(connection).waitForWindowManager(kWindowManagerTimeout))
        throw std::runtime_error(manager.program + " did not take over the screen within 20 s; its output:\n"
                                 + m_manager.output());
}

}
