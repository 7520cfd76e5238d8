// The program's window against plain Qt windows, all under one private X
// server with a session bus and the accessibility bus running, as on a
// desktop:
// - start-up: from spawning the process to its window being mapped, to the
//   first painted pixel, to every pixel as it settles, to the icon where the
//   program sets one, and to the finished window (the later of the two); the
//   peak resident set size;
// - one press of "Расчитать": from the pointer button's release to the pixels
//   that the press changes being on the screen, the first in a process and
//   later ones.
// Times are medians over rounds in which the order of the programs rotates,
// so that none profits from another's traces in caches.
//
// Usage: startup_bench [ROUNDS]   rounds after one warm-up round (default 20)

#include "child_process.h"
#include "program_environment.h"
#include "temporary_directory.h"
#include "virtual_display.h"
#include "window_oracle.h"
#include "x_connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using e2e::ChildProcess;
using e2e::XConnection;

// How long a window's pixels must stay unchanged to count as settled.
constexpr auto kQuiet = 150ms;
constexpr auto kTimeout = 10s;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A session bus and the accessibility bus beside it, as a desktop session
// runs them; libdbus would otherwise launch a bus of its own on every start.
class DesktopBuses {
public:
    DesktopBuses(XConnection& connection, e2e::Environment desktop)
        : m_session(daemonPath(), e2e::programEnvironment(desktop), {"--session", "--nofork", "--print-address"})
    {
        const auto deadline = Clock::now() + 5s;
        std::string address;
        while (address.empty() || address.back() != '\n') {
            if (Clock::now() > deadline)
                throw std::runtime_error("dbus-daemon gave no address within 5 s:\n" + m_session.output());
            std::this_thread::sleep_for(1ms);
            address = m_session.output();
        }
        address.pop_back();
        m_address = address;

        desktop.bus = m_address;
        m_accessibility.emplace(kBusLauncher, e2e::programEnvironment(desktop),
                                std::vector<std::string>{"--launch-immediately"});
        // The launcher announces the accessibility bus on the root window once it runs.
        bool running = false;
        while (!running && Clock::now() < deadline + 5s) {
            running = connection.hasProperty(connection.root(), "AT_SPI_BUS");
            if (!running)
                std::this_thread::sleep_for(1ms);
        }
        if (!running)
            throw std::runtime_error("the accessibility bus did not start:\n" + m_accessibility->output());
    }

    const std::string& address() const { return m_address; }

private:
    static constexpr const char* kBusLauncher = "/usr/libexec/at-spi-bus-launcher";

    static std::string daemonPath()
    {
        const std::optional<std::string> path = e2e::findOnPath("dbus-daemon");
        if (!path)
            throw std::runtime_error("dbus-daemon is not on PATH (Debian package dbus-daemon)");
        if (!std::filesystem::exists(kBusLauncher))
            throw std::runtime_error(std::string(kBusLauncher) + " is missing (Debian package at-spi2-core)");
        return *path;
    }

    ChildProcess m_session;
    std::string m_address;
    std::optional<ChildProcess> m_accessibility;
};

struct Program {
    const char* name;
    std::string path;
    std::vector<std::string> arguments;
    bool setsIcon;
    // Whether a second press with the same input would show the same result.
    bool sameResultAgain;
};

// One run of a program: started, its window settled, then closed as a window
// manager would close it, insisting on exit code 0.
class Run {
public:
    Run(XConnection& connection, const Program& program, const std::vector<std::string>& environment)
        : m_connection(connection)
        , m_program(program)
        , m_started(Clock::now())
        , m_process(program.path, environment, program.arguments)
    {
        m_window = connection.waitForWindow(m_process.pid(), kTimeout);
        m_mapped = Clock::now();
        if (m_window == e2e::kNoWindow)
            fail("mapped no window");
        const e2e::Rect geometry = connection.geometry(m_window);
        m_client = {0, 0, geometry.width, geometry.height};
        m_origin = {geometry.x, geometry.y};
        std::optional<Clock::time_point> icon;
        m_startFrames = connection.recordUntilStill(m_window, m_client, kQuiet, kTimeout, [&] {
            if (!icon && connection.hasProperty(m_window, "_NET_WM_ICON"))
                icon = Clock::now();
            return icon || !program.setsIcon;
        });
        if (m_startFrames.empty())
            fail("did not settle");
        m_icon = icon;
    }

    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    ~Run()
    {
        if (!m_closed)
            m_process.kill();
    }

    e2e::WindowId window() const { return m_window; }
    const e2e::Rect& client() const { return m_client; }
    std::pair<int, int> origin() const { return m_origin; }

    double mappedMs() const { return millisecondsBetween(m_started, m_mapped); }
    double firstPixelMs() const
    {
        for (const XConnection::Frame& frame : m_startFrames) {
            const e2e::Image& image = frame.image;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.at(x, y) != XConnection::kUnpainted)
                        return millisecondsBetween(m_started, frame.seen);
                }
            }
        }
        return 0;
    }
    // When the program set its window's icon, if it did.
    std::optional<double> iconMs() const
    {
        if (!m_icon)
            return std::nullopt;
        return millisecondsBetween(m_started, *m_icon);
    }
    // When the pixels first showed what they settled on.
    double settledMs() const { return millisecondsBetween(m_started, settledAt(m_startFrames)); }
    // The later of the settled pixels and the icon.
    double finishedMs() const
    {
        Clock::time_point finished = settledAt(m_startFrames);
        if (m_icon)
            finished = std::max(finished, *m_icon);
        return millisecondsBetween(m_started, finished);
    }

    // Closes the window and reaps the process; its peak RSS in MiB.
    double close()
    {
        m_connection.requestClose(m_window);
        const std::optional<int> status = m_process.waitForExit(5s);
        if (!status)
            fail("did not end within 5 s of WM_DELETE_WINDOW");
        m_closed = true;
        if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
            fail("ended with " + e2e::describeWaitStatus(*status));
        // The next start must find the root unpainted again.
        if (!m_connection.waitForWindowGone(m_window, 5s))
            fail("left its window behind");
        return static_cast<double>(m_process.peakRssKib()) / 1024.0;
    }

    // When the frames first showed the settled picture.
    static Clock::time_point settledAt(const std::vector<XConnection::Frame>& frames)
    {
        const e2e::Image& settled = frames.back().image;
        for (const XConnection::Frame& frame : frames) {
            if (frame.image == settled)
                return frame.seen;
        }
        return frames.back().seen;
    }

    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error(std::string(m_program.name) + " " + what + ":\n" + m_process.output());
    }

private:
    XConnection& m_connection;
    const Program& m_program;
    Clock::time_point m_started;
    ChildProcess m_process;
    e2e::WindowId m_window = e2e::kNoWindow;
    Clock::time_point m_mapped;
    e2e::Rect m_client;
    std::pair<int, int> m_origin;
    std::vector<XConnection::Frame> m_startFrames;
    std::optional<Clock::time_point> m_icon;
    bool m_closed = false;
};

// The pointer and the keyboard through XTEST on the harness's connection; each
// call returns once the server has taken the events.
class Input {
public:
    explicit Input(XConnection& connection)
        : m_display(connection.xlib())
    {
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        if (!XTestQueryExtension(m_display, &event, &error, &major, &minor))
            throw std::runtime_error("the X server has no XTEST extension");
    }

    void moveTo(int x, int y)
    {
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XSync(m_display, False);
    }
    void button(bool down)
    {
        XTestFakeButtonEvent(m_display, 1, down ? True : False, CurrentTime);
        XSync(m_display, False);
    }
    void click()
    {
        button(true);
        button(false);
    }
    void key(KeySym symbol)
    {
        const KeyCode code = XKeysymToKeycode(m_display, symbol);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XSync(m_display, False);
    }

private:
    Display* m_display;
};

struct StartSamples {
    std::vector<double> mapped;
    std::vector<double> firstPixel;
    std::vector<double> settled;
    std::vector<double> finished;
    std::vector<double> icon;
    std::vector<double> rss;
};

void startOnce(XConnection& connection, const Program& program, const std::vector<std::string>& environment,
               StartSamples& samples)
{
    Run run(connection, program, environment);
    samples.mapped.push_back(run.mappedMs());
    samples.firstPixel.push_back(run.firstPixelMs());
    samples.settled.push_back(run.settledMs());
    samples.finished.push_back(run.finishedMs());
    if (const std::optional<double> icon = run.iconMs())
        samples.icon.push_back(*icon);
    samples.rss.push_back(run.close());
}

// "Расчитать" of the program and the push button of the yardstick stand at the
// same place; the day of the program's target date at the start of its picker.
constexpr e2e::Rect kButton = oracle::kCalculateButton;
constexpr e2e::Rect kTargetDay{oracle::kTargetPicker.x + 2, oracle::kTargetPicker.y + 2, 14, 17};
// Presses per run: the first in a process meets its first texts; the later
// ones show what a press costs once the window is warm.
constexpr int kPressesPerRun = 4;

struct PressSamples {
    std::vector<double> first;
    std::vector<double> later;
};

// Clicks at the centre of a client-area rectangle and waits for the window to settle.
void clickAt(XConnection& connection, Input& input, const Run& run, const e2e::Rect& area)
{
    const auto [left, top] = run.origin();
    input.moveTo(left + area.x + area.width / 2, top + area.y + area.height / 2);
    input.click();
    if (!connection.waitForStill(run.window(), run.client(), kQuiet, kTimeout))
        run.fail("did not settle after a click");
}

void pressRun(XConnection& connection, Input& input, const Program& program,
              const std::vector<std::string>& environment, PressSamples& samples)
{
    Run run(connection, program, environment);
    const auto [left, top] = run.origin();
    for (int press = 0; press < kPressesPerRun; ++press) {
        if (press > 0 && program.sameResultAgain) {
            // The same dates would show the same result: move the target on a day.
            clickAt(connection, input, run, kTargetDay);
            input.key(XK_Up);
            if (!connection.waitForStill(run.window(), run.client(), kQuiet, kTimeout))
                run.fail("did not settle after a change of date");
        }
        input.moveTo(left + kButton.x + kButton.width / 2, top + kButton.y + kButton.height / 2);
        input.button(true);
        // The button shows itself pressed; the press alone computes nothing.
        if (!connection.waitForStill(run.window(), run.client(), kQuiet, kTimeout))
            run.fail("did not settle with the button held");
        const e2e::Image before = connection.capture(run.window(), run.client());
        input.button(false);
        const Clock::time_point released = Clock::now();
        const std::vector<XConnection::Frame> frames
            = connection.recordUntilStill(run.window(), run.client(), kQuiet, kTimeout);
        if (frames.empty() || frames.back().image == before)
            run.fail("showed nothing new after the click");
        (press == 0 ? samples.first : samples.later).push_back(millisecondsBetween(released, Run::settledAt(frames)));
    }
    run.close();
}

// The program's own users' locale where it is installed.
std::string chooseLocale()
{
    for (const char* name : {"ru_RU.UTF-8", "C.UTF-8"}) {
        if (e2e::localeInstalled(name))
            return name;
    }
    return "C";
}

// How long one reading of a window's whole client area takes: the resolution of the times.
double captureMs(XConnection& connection, const Program& program, const std::vector<std::string>& environment)
{
    Run run(connection, program, environment);
    constexpr int kReadings = 50;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kReadings; ++i)
        connection.capture(run.window(), run.client());
    const double ms = millisecondsBetween(start, Clock::now()) / kReadings;
    run.close();
    return ms;
}

}

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: %s [ROUNDS]\n", argv[0]);
        return 2;
    }

    try {
        e2e::VirtualDisplay display;
        XConnection connection(display.name());
        Input input(connection);

        const e2e::TemporaryDirectory home;
        const std::filesystem::path runtime = home.path() / "runtime";
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        e2e::Environment desktop{.display = display.name(),
                                 .locale = chooseLocale(),
                                 .home = home.path(),
                                 .more = {"XDG_RUNTIME_DIR=" + runtime.string()}};
        const DesktopBuses buses(connection, desktop);
        desktop.bus = buses.address();
        const std::vector<std::string> environment = e2e::programEnvironment(desktop);

        const std::vector<Program> programs{
            {"biorhythms", BIO_PROGRAM, {}, true, true},
            {"one label", BIO_LABEL_WINDOW, {}, false, false},
            {"bare_window", BIO_BARE_WINDOW, {}, false, false},
        };
        const std::vector<Program> pressed{
            {"biorhythms", BIO_PROGRAM, {}, true, true},
            {"button+label", BIO_LABEL_WINDOW, {"button"}, false, false},
        };

        std::vector<StartSamples> starts(programs.size());
        std::vector<PressSamples> presses(pressed.size());
        for (int round = -1; round < rounds; ++round) {
            // Round -1 warms the caches and is not counted.
            std::vector<StartSamples> warm(programs.size());
            std::vector<PressSamples> warmPresses(pressed.size());
            const bool counted = round >= 0;
            const std::size_t shift = counted ? static_cast<std::size_t>(round) : 0;
            for (std::size_t i = 0; i < programs.size(); ++i) {
                const std::size_t p = (i + shift) % programs.size();
                startOnce(connection, programs[p], environment, counted ? starts[p] : warm[p]);
            }
            for (std::size_t i = 0; i < pressed.size(); ++i) {
                const std::size_t p = (i + shift) % pressed.size();
                pressRun(connection, input, pressed[p], environment, counted ? presses[p] : warmPresses[p]);
            }
        }
        const double resolution = captureMs(connection, programs.front(), environment);

        std::printf("Start-up under Xvfb %s with a session bus and the accessibility bus, LANG=%s;\n"
                    "medians of %d rounds in rotated order after one warm-up round, ms from spawning\n"
                    "(one reading of the window takes %.2f ms)\n",
                    display.name().c_str(), desktop.locale.c_str(), rounds, resolution);
        std::printf("%-14s %8s %12s %8s %8s %10s %15s\n", "", "mapped", "first pixel", "pixels", "icon", "finished",
                    "peak RSS (MiB)");
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const StartSamples& s = starts[p];
            std::printf("%-14s %8.1f %12.1f %8.1f", programs[p].name, median(s.mapped), median(s.firstPixel),
                        median(s.settled));
            if (s.icon.empty())
                std::printf(" %8s", "-");
            else
                std::printf(" %8.1f", median(s.icon));
            std::printf(" %10.1f %15.1f\n", median(s.finished), median(s.rss));
        }
        for (std::size_t p = 1; p < programs.size(); ++p) {
            std::printf("biorhythms / %s: mapped %.2f x, first pixel %.2f x, finished %.2f x, peak RSS %+.1f MiB\n",
                        programs[p].name, median(starts[0].mapped) / median(starts[p].mapped),
                        median(starts[0].firstPixel) / median(starts[p].firstPixel),
                        median(starts[0].finished) / median(starts[p].finished),
                        median(starts[0].rss) - median(starts[p].rss));
        }
        const double finishedRatio = median(starts[0].finished) / median(starts[1].finished);
        const double rssDelta = median(starts[0].rss) - median(starts[1].rss);
        std::printf("finished against one label: %.2f x (target <= 1.10 x): %s; peak RSS %+.1f MiB "
                    "(target <= +1.5 MiB): %s\n",
                    finishedRatio, finishedRatio <= 1.10 ? "met" : "MISSED", rssDelta,
                    rssDelta <= 1.5 ? "met" : "MISSED");

        std::printf("\nOne press, from the pointer button's release to the settled pixels, ms; medians of %d\n"
                    "rounds, each the first press in a process and %d later presses\n",
                    rounds, kPressesPerRun - 1);
        std::printf("%-14s %10s %10s\n", "", "first", "later");
        for (std::size_t p = 0; p < pressed.size(); ++p)
            std::printf("%-14s %10.2f %10.2f\n", pressed[p].name, median(presses[p].first),
                        median(presses[p].later));
        std::printf("biorhythms / button+label: first %.2f x, later %.2f x\n",
                    median(presses[0].first) / median(presses[1].first),
                    median(presses[0].later) / median(presses[1].later));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "startup_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
