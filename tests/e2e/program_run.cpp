/*
 * Brings the program up on an X server of its own and hands over a usable object only once the
 * window is mapped, painted and at rest; otherwise construction throws. One X connection finds the
 * window by process id, records its first pictures and serves the later captures and waits. Input
 * goes through xdotool to the display instead, so client-area points are shifted by the window
 * position read at the start.
 */
#include "program_run.h"

#include "keyboard.h"
#include "window_oracle.h"
#include "xdotool.h"

#include <stdexcept>

namespace {

using namespace std::chrono_literals;

// Applies separately to mapping and to the first rest, so both may take 20 s together; the error
// texts repeat the number.
constexpr auto kStartTimeout = 10s;
constexpr auto kReactionTimeout = 5s;
// How long an area must stay unchanged to count as repainted and at rest.
constexpr auto kQuiet = 200ms;

}

ProgramRun::ProgramRun(const std::string& locale, const std::vector<std::string>& arguments, const Desktop& desktop)
    : m_display(desktop.depth, desktop.width, desktop.height)
    , m_connection(m_display.name())
    , m_program(m_display.name(), m_connection, prepare(locale, arguments, desktop))
{
    m_window = m_connection.waitForWindow(m_program.pid(), kStartTimeout);
    if (m_window == e2e::kNoWindow)
        throw std::runtime_error("the program mapped no window within 10 s; its output:\n" + m_program.output());
    m_geometry = m_connection.geometry(m_window);
    const e2e::Rect client{0, 0, m_geometry.width, m_geometry.height};
    for (e2e::XConnection::Frame& frame : m_connection.recordUntilStill(m_window, client, kQuiet, kStartTimeout))
        m_startFrames.push_back(std::move(frame.image));
    if (m_startFrames.empty())
        throw std::runtime_error("the program's window was not painted and at rest within 10 s; its output:\n"
                                 + m_program.output());
    // Still, and every event before the ping taken: at rest unless the picture moved since.
    if (!m_connection.ping(m_window, kReactionTimeout)
        || (m_connection.capture(m_window, client) != m_startFrames.back()
            && !m_connection.waitForStill(m_window, client, kQuiet, kReactionTimeout)))
        throw std::runtime_error("the program's window did not come to rest; its output:\n" + m_program.output());
    // Read only after the window is at rest, since an unpainted spot would give a wrong colour.
    m_background = m_connection.capture(m_window, {oracle::kBackgroundX, oracle::kBackgroundY, 1, 1}).at(0, 0);
}

e2e::ProgramOptions ProgramRun::prepare(const std::string& locale, const std::vector<std::string>& arguments,
                                        const Desktop& desktop)
{
    // Runs while m_program is being initialised, so m_connection must stay declared before it.
    if (!desktop.resources.empty())
        m_connection.setResources(desktop.resources);
    return {.locale = locale, .arguments = arguments, .environment = desktop.environment};
}

e2e::Image ProgramRun::capture(const e2e::Rect& area)
{
    return m_connection.capture(m_window, area);
}

e2e::Image ProgramRun::screenshot()
{
    return capture({0, 0, m_geometry.width, m_geometry.height});
}

void ProgramRun::click(const e2e::Rect& control)
{
    clickAt(control.x + control.width / 2, control.y + control.height / 2);
}

void ProgramRun::clickAt(int x, int y, int button)
{
    // xdotool needs screen coordinates: with the window at 100, 50, client point 47, 20 is clicked
    // at 147, 70.
    e2e::click(display(), m_geometry.x + x, m_geometry.y + y, button);
}

void ProgramRun::focus()
{
    m_connection.focus(m_window);
    m_connection.ping(m_window, kReactionTimeout);
}

void ProgramRun::pressKeys(const std::vector<std::string>& keys)
{
    e2e::pressKeys(display(), keys);
}

void ProgramRun::typeText(const std::string& text)
{
    m_connection.mapKeysFor(text);
    // Lets the program take in the new key mapping before the keys that rely on it arrive.
    m_connection.ping(m_window, kReactionTimeout);
    e2e::typeText(display(), text);
}

bool ProgramRun::waitForChange(const e2e::Rect& area, const e2e::Image& before)
{
    // Take before ahead of the input, or a quick change is already in it and goes unseen.
    return m_connection.waitForChange(m_window, area, before, kReactionTimeout)
        && m_connection.waitForStill(m_window, area, kQuiet, kReactionTimeout);
}

bool ProgramRun::settle(const e2e::Rect& area)
{
    // Without the ping first, an area could pass as still merely because the input was waiting.
    return m_connection.ping(m_window, kReactionTimeout)
        && m_connection.waitForStill(m_window, area, kQuiet, kReactionTimeout);
}
