#include "desktop.h"

#include "program_environment.h"
#include "window_manager_view.h"
#include "x_connection.h"

#include <chrono>
#include <stdexcept>

namespace stress {

namespace {

constexpr auto kWindowManagerTimeout = std::chrono::seconds(10);

std::vector<std::string> openboxEnvironment(const std::string& display, const std::filesystem::path& home)
{
    return e2e::programEnvironment({.display = display,
                                    .home = home,
                                    .more = {"XDG_CONFIG_HOME=" + home.string(), "XDG_CACHE_HOME=" + home.string()}});
}

std::string openboxProgram()
{
    const std::optional<std::string> openbox = e2e::findOnPath("openbox");
    if (!openbox)
        throw std::runtime_error("openbox is not on PATH (Debian package openbox)");
    return *openbox;
}

}

ManagedDesktop::ManagedDesktop(const char* rcFile)
    : m_openbox(openboxProgram(), openboxEnvironment(m_display.name(), m_home.path()), {"--config-file", rcFile})
{
    e2e::XConnection connection(m_display.name());
    if (!e2e::WindowManagerView(connection).waitForWindowManager(kWindowManagerTimeout))
        throw std::runtime_error("openbox did not take over the screen within 10 s; its output:\n"
                                 + m_openbox.output());
}

}
