/*
 * Starts one window manager on a private X server and waits until it manages the screen. Each
 * factory function only returns a description: program, package, arguments, environment and
 * whether a session bus is needed. The ManagedDesktop constructor turns that description into a
 * command line and an environment, launches the process on its own display and returns once the
 * manager has taken over. A program not found on PATH or a timeout ends in std::runtime_error.
 */
#include "desktop.h"

#include "program_environment.h"
#include "window_manager_view.h"
#include "x_connection.h"

#include <chrono>
#include <stdexcept>

namespace stress {

namespace {

constexpr auto kWindowManagerTimeout = std::chrono::seconds(20);

std::vector<std::string> managerEnvironment(const WindowManager& manager, const std::string& display,
                                            const std::filesystem::path& home)
{
    std::vector<std::string> more{"XDG_CONFIG_HOME=" + home.string(), "XDG_CACHE_HOME=" + home.string()};
    more.insert(more.end(), manager.environment.begin(), manager.environment.end());
    return e2e::programEnvironment({.display = display, .home = home, .more = more});
}

std::string onPath(const std::string& program, const std::string& package)
{
    const std::optional<std::string> path = e2e::findOnPath(program);
    if (!path)
        throw std::runtime_error(program + " is not on PATH (Debian package " + package + ")");
    return *path;
}

// Must branch on sessionBus just as managerArguments does: with a bus, the process started is
// dbus-run-session and the window manager moves into its arguments.
std::string managerProgram(const WindowManager& manager)
{
    return manager.sessionBus ? onPath("dbus-run-session", "dbus-daemon") : onPath(manager.program, manager.package);
}

std::vector<std::string> managerArguments(const WindowManager& manager)
{
    if (!manager.sessionBus)
        return manager.arguments;
    // What follows "--" is the command dbus-run-session runs, so xfwm4 starts as: dbus-run-session
    // -- /path/to/xfwm4 --compositor=off.
    std::vector<std::string> arguments{"--", onPath(manager.program, manager.package)};
    arguments.insert(arguments.end(), manager.arguments.begin(), manager.arguments.end());
    return arguments;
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

WindowManager xfwm4()
{
    // Its settings come through xfconfd, which its bus starts; GTK's
    // accessibility would start a bus of its own.
    return {"xfwm4", "xfwm4", {"--compositor=off"}, {"NO_AT_BRIDGE=1"}, true};
}

WindowManager icewm()
{
    return {"icewm", "icewm", {"--config=" BIO_ICEWM_PREFERENCES}, {"DBUS_SESSION_BUS_ADDRESS=disabled:"}};
}

WindowManager mutter()
{
    return {"mutter", "mutter", {"--x11", "--replace"}, {"NO_AT_BRIDGE=1"}, true};
}

// m_home is missing from the initializer list but declared before m_manager, so its directory
// exists when the environment is built; the order of the members in the class must stay.
ManagedDesktop::ManagedDesktop(const WindowManager& manager, int width, int height)
    : m_display(24, width, height)
    , m_manager(managerProgram(manager), managerEnvironment(manager, m_display.name(), m_home.path()),
                managerArguments(manager))
{
    e2e::XConnection connection(m_display.name());
    if (!e2e::WindowManagerView(connection).waitForWindowManager(kWindowManagerTimeout))
        throw std::runtime_error(manager.program + " did not take over the screen within 20 s; its output:\n"
                                 + m_manager.output());
}

}
