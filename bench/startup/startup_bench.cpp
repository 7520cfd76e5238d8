// The program's window against plain Qt windows, under a private X server
// with a session bus and the accessibility bus running, as on a desktop, once
// bare and once managed by openbox, which reparents windows into frames:
// - start-up: from spawning the process to its window being mapped, to the
//   first painted pixel, to every pixel as it settles, to the icon where the
//   program sets one, and to the finished window (the later of the two);
//   whether the first painted frame was already the final one; the peak
//   resident set size;
// - one press of "Расчитать" (bare server): from the XTEST release of the
//   pointer button to the first drawing into the window, as the server
//   reports it (DAMAGE) at the moment it happens; the first press in a
//   process and later ones apart, against a window with one button and one
//   label that shows a new number on every press.
// Times are medians over rounds, one process per program and round, in an
// order that rotates from round to round, so that none profits from
// another's traces in caches.
//
// Usage: startup_bench [ROUNDS [all|starts|presses]]
//   ROUNDS: rounds after one warm-up round (default 25: with 10, the ratios of
//   medians moved by up to 0.15 from run to run on a shared virtual machine,
//   more than the differences they are read for); starts or presses alone.

#include "child_process.h"
#include "program_environment.h"
#include "temporary_directory.h"
#include "virtual_display.h"
#include "window_manager_view.h"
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

// A private X server, bare or managed by openbox, with its buses and the
// environment that programs are started in.
class Desktop {
public:
    explicit Desktop(bool managed)
        : m_connection(m_display.name())
    {
        const std::filesystem::path runtime = m_home.path() / "runtime";
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        e2e::Environment desktop{.display = m_display.name(),
                                 .locale = chooseLocale(),
                                 .home = m_home.path(),
                                 .more = {"XDG_RUNTIME_DIR=" + runtime.string()}};
        m_locale = desktop.locale;
        if (managed) {
            const std::optional<std::string> openbox = e2e::findOnPath("openbox");
            if (!openbox)
                throw std::runtime_error("openbox is not on PATH (Debian package openbox)");
            m_openbox.emplace(*openbox,
                              e2e::programEnvironment({.display = m_display.name(),
                                                       .home = m_home.path(),
                                                       .more = {"XDG_CONFIG_HOME=" + m_home.path().string(),
                                                                "XDG_CACHE_HOME=" + m_home.path().string()}}),
                              std::vector<std::string>{"--config-file", BIO_OPENBOX_RC});
            m_manager.emplace(m_connection);
            if (!m_manager->waitForWindowManager(kTimeout))
                throw std::runtime_error("openbox did not take over the screen:\n" + m_openbox->output());
        }
        m_buses.emplace(m_connection, desktop);
        desktop.bus = m_buses->address();
        m_environment = e2e::programEnvironment(desktop);
    }

    XConnection& connection() { return m_connection; }
    const std::vector<std::string>& environment() const { return m_environment; }
    bool managed() const { return m_manager.has_value(); }
    std::string describe() const
    {
        return "Xvfb " + m_display.name() + (managed() ? " with openbox" : "") + ", LANG=" + m_locale;
    }

    // The program's window once it is mapped; under a window manager, once it manages it.
    e2e::WindowId waitForWindow(pid_t pid)
    {
        if (!m_manager)
            return m_connection.waitForWindow(pid, kTimeout);
        const e2e::WindowId window = m_manager->waitForClient(pid, kTimeout);
        return window != e2e::kNoWindow && m_connection.waitForViewable(window, kTimeout) ? window : e2e::kNoWindow;
    }

    // The part of window's client area to read: under a window manager, what
    // stays inside the outer size that the program's window keeps, frame
    // included, as the program shrinks its client area to fit the frame.
    e2e::Rect readArea(e2e::WindowId window)
    {
        const e2e::Rect geometry = m_connection.geometry(window);
        e2e::Rect area{0, 0, geometry.width, geometry.height};
        if (m_manager) {
            const e2e::FrameExtents frame = m_manager->frameExtents(window).value_or(e2e::FrameExtents{});
            area.width = std::min(area.width, oracle::kClientArea.width - frame.left - frame.right);
            area.height = std::min(area.height, oracle::kClientArea.height - frame.top - frame.bottom);
        }
        return area;
    }

private:
    // The program's own users' locale where it is installed.
    static std::string chooseLocale()
    {
        for (const char* name : {"ru_RU.UTF-8", "C.UTF-8"}) {
            if (e2e::localeInstalled(name))
                return name;
        }
        return "C";
    }

    e2e::VirtualDisplay m_display;
    XConnection m_connection;
    const e2e::TemporaryDirectory m_home;
    std::string m_locale;
    std::optional<ChildProcess> m_openbox;
    std::optional<e2e::WindowManagerView> m_manager;
    std::optional<DesktopBuses> m_buses;
    std::vector<std::string> m_environment;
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
    Run(Desktop& desktop, const Program& program)
        : m_connection(desktop.connection())
        , m_managed(desktop.managed())
        , m_program(program)
        , m_started(Clock::now())
        , m_process(program.path, desktop.environment(), program.arguments)
    {
        XConnection& connection = m_connection;
        m_window = desktop.waitForWindow(m_process.pid());
        m_mapped = Clock::now();
        if (m_window == e2e::kNoWindow)
            fail("mapped no window");
        const e2e::Rect geometry = connection.geometry(m_window);
        m_client = desktop.readArea(m_window);
        m_origin = {geometry.x, geometry.y};
        std::optional<Clock::time_point> icon;
        // A window manager gives a window without an icon one of its own.
        m_startFrames = connection.recordUntilStill(m_window, m_client, kQuiet, kTimeout, [&] {
            if (m_managed)
                return true;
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
    // Whether the first frame with the program's own pixels in it was the settled one.
    bool firstFrameFinal() const
    {
        for (const XConnection::Frame& frame : m_startFrames) {
            if (!uniform(frame.image))
                return frame.image == m_startFrames.back().image;
        }
        return false;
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
        // The next start must find the root unpainted again; a window
        // manager takes the frame away by itself.
        if (!m_managed && !m_connection.waitForWindowGone(m_window, 5s))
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

    // A window shows one colour only before its program draws: the root's or the frame's.
    static bool uniform(const e2e::Image& image)
    {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.at(x, y) != image.at(0, 0))
                    return false;
            }
        }
        return true;
    }

    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error(std::string(m_program.name) + " " + what + ":\n" + m_process.output());
    }

private:
    XConnection& m_connection;
    bool m_managed;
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
    int firstFrameFinal = 0;
};

void startOnce(Desktop& desktop, const Program& program, StartSamples& samples)
{
    Run run(desktop, program);
    samples.firstFrameFinal += run.firstFrameFinal() ? 1 : 0;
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

// Each press to the first and to the last drawing that it brings.
struct PressSamples {
    std::vector<double> first;          // one per process
    std::vector<double> later;          // the median of each process's later presses
    std::vector<double> firstComplete;
    std::vector<double> laterComplete;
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

void pressRun(Desktop& desktop, Input& input, const Program& program, PressSamples& samples)
{
    XConnection& connection = desktop.connection();
    Run run(desktop, program);
    const auto [left, top] = run.origin();
    std::vector<double> later;
    std::vector<double> laterComplete;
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
        if (!connection.watchDamage(run.window()))
            throw std::runtime_error("the X server has no DAMAGE extension");
        input.button(false);
        const Clock::time_point released = Clock::now();
        const std::optional<Clock::time_point> drawn = connection.waitForDamage(released, kTimeout);
        if (!drawn)
            run.fail("drew nothing after the click");
        const std::optional<Clock::time_point> complete = connection.waitForLastDamage(released, kQuiet, kTimeout);
        if (!connection.waitForStill(run.window(), run.client(), kQuiet, kTimeout))
            run.fail("did not settle after the click");
        if (connection.capture(run.window(), run.client()) == before)
            run.fail("showed nothing new after the click");
        const double ms = millisecondsBetween(released, *drawn);
        const double completeMs = millisecondsBetween(released, complete.value_or(*drawn));
        if (press == 0) {
            samples.first.push_back(ms);
            samples.firstComplete.push_back(completeMs);
        } else {
            later.push_back(ms);
            laterComplete.push_back(completeMs);
        }
    }
    samples.later.push_back(median(later));
    samples.laterComplete.push_back(median(laterComplete));
    run.close();
}

// Start-ups of every program, rounds rotated; the first round warms the caches and is not counted.
std::vector<StartSamples> startRounds(Desktop& desktop, const std::vector<Program>& programs, int rounds)
{
    std::vector<StartSamples> starts(programs.size());
    for (int round = -1; round < rounds; ++round) {
        std::vector<StartSamples> warm(programs.size());
        const std::size_t shift = round >= 0 ? static_cast<std::size_t>(round) : 0;
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const std::size_t p = (i + shift) % programs.size();
            startOnce(desktop, programs[p], round >= 0 ? starts[p] : warm[p]);
        }
    }
    return starts;
}

// The ratio of two medians against its target, and whether it was met.
void printRatio(const char* what, double ratio, double target)
{
    std::printf("  %-50s %5.2f x  (target <= %.2f x): %s\n", what, ratio, target, ratio <= target ? "met" : "MISSED");
}

void printStarts(const Desktop& desktop, const std::vector<Program>& programs, const std::vector<StartSamples>& starts,
                 int rounds)
{
    std::printf("Start-up under %s, a session bus and the accessibility bus;\n"
                "medians of %d processes each, ms from spawning\n",
                desktop.describe().c_str(), rounds);
    std::printf("%-14s %8s %12s %8s %8s %10s %12s %15s\n", "", "mapped", "first pixel", "pixels", "icon", "finished",
                "first final", "peak RSS (MiB)");
    for (std::size_t p = 0; p < programs.size(); ++p) {
        const StartSamples& s = starts[p];
        std::printf("%-14s %8.1f", programs[p].name, median(s.mapped));
        // Under a window manager the frame shows beneath a window that is not drawn yet.
        if (desktop.managed())
            std::printf(" %12s", "-");
        else
            std::printf(" %12.1f", median(s.firstPixel));
        std::printf(" %8.1f", median(s.settled));
        if (s.icon.empty())
            std::printf(" %8s", "-");
        else
            std::printf(" %8.1f", median(s.icon));
        std::printf(" %10.1f %7d of %2d %15.1f\n", median(s.finished), s.firstFrameFinal, rounds, median(s.rss));
    }
    printRatio("finished, biorhythms / one label", median(starts[0].finished) / median(starts[1].finished), 1.10);
    const double rssDelta = median(starts[0].rss) - median(starts[1].rss);
    std::printf("  %-50s %+5.1f MiB (target <= +1.5 MiB): %s\n", "peak RSS, biorhythms - one label", rssDelta,
                rssDelta <= 1.5 ? "met" : "MISSED");
    std::printf("  %-50s %d of %d\n\n", "first frame final, biorhythms", starts[0].firstFrameFinal, rounds);
}

// Every program pressed in each round, the order rotated from round to
// round; a first round warms the caches and is not counted.
void pressRounds(Desktop& desktop, const std::vector<Program>& pressed, std::vector<PressSamples>& samples,
                 int rounds)
{
    Input input(desktop.connection());
    for (int round = -1; round < rounds; ++round) {
        std::vector<PressSamples> warm(pressed.size());
        const std::size_t shift = round >= 0 ? static_cast<std::size_t>(round) : 0;
        for (std::size_t i = 0; i < pressed.size(); ++i) {
            const std::size_t p = (i + shift) % pressed.size();
            pressRun(desktop, input, pressed[p], round >= 0 ? samples[p] : warm[p]);
        }
    }
    std::printf("One press under %s: from the XTEST release of the pointer button to the\n"
                "first drawing into the window (the first changed frame) and to the last one (the\n"
                "result on the screen), as the server reports them (DAMAGE) when they happen, ms;\n"
                "medians of %d processes, each with its first press and the median of its %d later\n"
                "presses; the yardstick is a Qt window with one button and one label\n",
                desktop.describe().c_str(), rounds, kPressesPerRun - 1);
}

void printPresses(const std::vector<Program>& pressed, const std::vector<PressSamples>& samples)
{
    std::printf("%-14s %17s %17s %17s %17s\n", "", "first: 1st frame", "later: 1st frame", "first: result",
                "later: result");
    for (std::size_t p = 0; p < pressed.size(); ++p)
        std::printf("%-14s %17.2f %17.2f %17.2f %17.2f\n", pressed[p].name, median(samples[p].first),
                    median(samples[p].later), median(samples[p].firstComplete), median(samples[p].laterComplete));
    // Qt repaints a released button before its handler runs: the first
    // changed frame shows the button, the last one the press's result.
    printRatio("first press, first frame, biorhythms / yardstick", median(samples[0].first) / median(samples[1].first),
               1.2);
    printRatio("later presses, first frame", median(samples[0].later) / median(samples[1].later), 1.2);
    printRatio("first press, result on the screen",
               median(samples[0].firstComplete) / median(samples[1].firstComplete), 1.2);
    printRatio("later presses, result on the screen",
               median(samples[0].laterComplete) / median(samples[1].laterComplete), 1.2);
    std::printf("\n");
    std::fflush(stdout);
}

}

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 25;
    const std::string part = argc > 2 ? argv[2] : "all";
    if (rounds < 1 || argc > 3 || (part != "all" && part != "starts" && part != "presses")) {
        std::fprintf(stderr, "usage: %s [ROUNDS [all|starts|presses]]\n", argv[0]);
        return 2;
    }
    const bool starts = part != "presses";
    const bool presses = part != "starts";

    try {
        const std::vector<Program> programs{
            {"biorhythms", BIO_PROGRAM, {}, true, true},
            {"one label", BIO_LABEL_WINDOW, {}, false, false},
            {"bare_window", BIO_BARE_WINDOW, {}, false, false},
        };
        const std::vector<Program> pressed{
            {"biorhythms", BIO_PROGRAM, {}, true, true},
            {"button+label", BIO_LABEL_WINDOW, {"button"}, false, false},
        };

        std::vector<PressSamples> samples(pressed.size());
        {
            Desktop bare(false);
            if (starts) {
                printStarts(bare, programs, startRounds(bare, programs, rounds), rounds);
                std::fflush(stdout);
            }
            if (presses)
                pressRounds(bare, pressed, samples, rounds);
        }
        if (presses)
            printPresses(pressed, samples);
        if (starts) {
            Desktop managed(true);
            printStarts(managed, programs, startRounds(managed, programs, rounds), rounds);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "startup_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
