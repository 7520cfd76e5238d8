// The program's window against the same window written plainly in Qt
// Widgets (plain_window: two QDateEdit, the labels, sixty segments, two
// buttons, the same calculation on a press, nothing loaded ahead), under a
// private X server with a session bus and the accessibility bus running, as
// on a desktop:
// - start-up, bare and managed by openbox: from spawning the process to its
//   window being mapped and to the finished window (the last drawing into
//   it before its pixels settled, as the server reports it (DAMAGE), and,
//   where the program sets one, its icon); the peak resident set size;
// - presses of "Расчитать" (bare server): from the XTEST press of the pointer
//   button, released at once, to the last drawing into the window that the
//   press brings, as the server reports it (DAMAGE) when it happens: the
//   result on the screen, the button's own repaints included. The first
//   press in a process and later ones apart, each later one after the target
//   date moved on a day.
// Every figure is taken with the programs under test restricted to one core,
// to two, and free on every core the benchmark may use; the X server, the
// buses, the window manager and the benchmark itself keep off the one and
// two cores where there are enough others.
// Times are medians over rounds, one process per program and round, the two
// programs side by side in each round, taking turns at going first; beside
// them the median of each round's difference. A drawing is timed by the
// steady clock the moment the server's report of it arrives, in steps far
// finer than the differences (it prints the step).
//
// It prints program / yardstick ratios of the medians and flags a regression
// where start-up passes 1.2 x, the first press 1.6 x or later presses 1.3 x;
// the exit status is then 3.
//
// Usage: startup_bench [ROUNDS [all|starts|presses]]
//   ROUNDS: rounds after one warm-up round (default 25: with 10, the ratios of
//   medians moved by up to 0.15 from run to run on a shared virtual machine);
//   starts or presses alone.

#include "child_process.h"
#include "program_environment.h"
#include "temporary_directory.h"
#include "virtual_display.h"
#include "window_manager_view.h"
#include "window_oracle.h"
#include "x_connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sched.h>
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

constexpr double kStartLimit = 1.2;
constexpr double kFirstPressLimit = 1.6;
constexpr double kLaterPressLimit = 1.3;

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

// The processor cores that the calling thread may run on.
std::vector<int> allowedCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        throw std::runtime_error("cannot read the benchmark's processor cores");
    std::vector<int> cores;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &set))
            cores.push_back(core);
    }
    return cores;
}

// Puts the calling thread, and so every process it spawns from now on, on cores.
void runOn(const std::vector<int>& cores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int core : cores)
        CPU_SET(core, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0)
        throw std::runtime_error("cannot restrict the benchmark to processor cores");
}

// The cores that the programs under test are given in one column of figures.
struct CoreChoice {
    std::string name;
    std::vector<int> cores;
};

// One core, two, and all: the last of the allowed ones, so that the rest of
// the desktop can keep off them.
std::vector<CoreChoice> coreChoices(const std::vector<int>& allowed)
{
    std::vector<CoreChoice> choices;
    for (const std::size_t count : {std::size_t{1}, std::size_t{2}}) {
        if (count < allowed.size())
            choices.push_back({count == 1 ? "1 core" : "2 cores", {allowed.end() - count, allowed.end()}});
    }
    choices.push_back({"all " + std::to_string(allowed.size()), allowed});
    return choices;
}

// The cores for everything but the programs under test: apart from the one
// and the two cores where there are enough others.
std::vector<int> desktopCores(const std::vector<int>& allowed)
{
    if (allowed.size() < 4)
        return allowed;
    return {allowed.begin(), allowed.end() - 2};
}

// Every drawing on the screen as the server reports it (DAMAGE on the root
// window, which takes in the windows on it), timed the moment the report
// arrives by a thread of its own on its own connection, whatever the
// benchmark does meanwhile.
class ScreenDamage {
public:
    explicit ScreenDamage(const std::string& display)
        : m_display(XOpenDisplay(display.c_str()))
    {
        int error = 0;
        if (!m_display)
            throw std::runtime_error("cannot open display " + display);
        if (!XDamageQueryExtension(m_display, &m_event, &error))
            throw std::runtime_error("the X server has no DAMAGE extension");
        XDamageCreate(m_display, DefaultRootWindow(m_display), XDamageReportRawRectangles);
        XSync(m_display, False);
        m_thread = std::thread([this] { watch(); });
    }

    ScreenDamage(const ScreenDamage&) = delete;
    ScreenDamage& operator=(const ScreenDamage&) = delete;

    ~ScreenDamage()
    {
        m_stop = true;
        m_thread.join();
        XCloseDisplay(m_display);
    }

    // The last drawing into area (screen coordinates) reported between from
    // and to. Reports before from are forgotten: times are asked in order.
    std::optional<Clock::time_point> lastWithin(const e2e::Rect& area, Clock::time_point from, Clock::time_point to)
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_reports, [&](const Report& report) { return report.at < from; });
        std::optional<Clock::time_point> last;
        for (const Report& report : m_reports) {
            const e2e::Rect& r = report.area;
            const bool inside = r.x < area.x + area.width && area.x < r.x + r.width && r.y < area.y + area.height
                && area.y < r.y + r.height;
            if (inside && report.at <= to)
                last = std::max(last.value_or(report.at), report.at);
        }
        return last;
    }

private:
    struct Report {
        Clock::time_point at;
        e2e::Rect area;
    };

    void watch()
    {
        pollfd readable{ConnectionNumber(m_display), POLLIN, 0};
        while (!m_stop) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                const Clock::time_point at = Clock::now();
                if (event.type != m_event + XDamageNotify)
                    continue;
                const XRectangle& r = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
                const std::lock_guard lock(m_mutex);
                m_reports.push_back({at, {r.x, r.y, r.width, r.height}});
            }
            ::poll(&readable, 1, 20);
        }
    }

    Display* m_display;
    int m_event = 0;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    std::vector<Report> m_reports;
    std::thread m_thread;
};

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
        , m_damage(m_display.name())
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
    ScreenDamage& damage() { return m_damage; }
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
    ScreenDamage m_damage;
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
};

// One run of a program on the given cores: started, its window settled, then
// closed as a window manager would close it, insisting on exit code 0.
class Run {
public:
    Run(Desktop& desktop, const Program& program, const std::vector<int>& cores)
        : m_connection(desktop.connection())
        , m_managed(desktop.managed())
        , m_program(program)
        , m_ownCores(switchTo(cores))
        , m_started(Clock::now())
        , m_process(program.path, desktop.environment(), program.arguments)
    {
        runOn(m_ownCores);
        XConnection& connection = m_connection;
        m_window = desktop.waitForWindow(m_process.pid());
        m_mapped = Clock::now();
        if (m_window == e2e::kNoWindow)
            fail("mapped no window");
        m_client = desktop.readArea(m_window);
        std::optional<Clock::time_point> icon;
        int looks = 0;
        const Clock::time_point firstLook = Clock::now();
        // A window manager gives a window without an icon one of its own.
        const std::vector<XConnection::Frame> frames =
            connection.recordUntilStill(m_window, m_client, kQuiet, kTimeout, [&] {
                ++looks;
                if (m_managed)
                    return true;
                if (!icon && connection.hasProperty(m_window, "_NET_WM_ICON"))
                    icon = Clock::now();
                return icon || !program.setsIcon;
            });
        if (frames.empty())
            fail("did not settle");
        const e2e::Rect geometry = connection.geometry(m_window);
        m_origin = {geometry.x, geometry.y};
        // The looks at the pixels tell when the window is finished to within
        // one look; the server's reports tell it finer: the last drawing into
        // the window that the look showing the settled picture can have read.
        const Clock::time_point settled = settledAt(frames);
        const auto look = (Clock::now() - firstLook) / looks;
        const e2e::Rect onScreen{geometry.x + m_client.x, geometry.y + m_client.y, m_client.width, m_client.height};
        const std::optional<Clock::time_point> drawn = desktop.damage().lastWithin(onScreen, m_started, settled + look);
        m_timedByDrawing = drawn.has_value();
        m_finished = drawn.value_or(settled);
        if (icon)
            m_finished = std::max(m_finished, *icon);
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
    // The later of the settled pixels and the icon.
    double finishedMs() const { return millisecondsBetween(m_started, m_finished); }
    // Whether the finished window is timed by the server's report of its last
    // drawing, rather than by the look at its pixels that showed it.
    bool timedByDrawing() const { return m_timedByDrawing; }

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

    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error(std::string(m_program.name) + " " + what + ":\n" + m_process.output());
    }

private:
    // Puts the calling thread on cores; the cores it ran on before.
    static std::vector<int> switchTo(const std::vector<int>& cores)
    {
        std::vector<int> before = allowedCores();
        runOn(cores);
        return before;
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

    XConnection& m_connection;
    bool m_managed;
    const Program& m_program;
    // The process inherits the cores of the thread that spawns it, which
    // takes its own back as soon as it has.
    std::vector<int> m_ownCores;
    Clock::time_point m_started;
    ChildProcess m_process;
    e2e::WindowId m_window = e2e::kNoWindow;
    Clock::time_point m_mapped;
    e2e::Rect m_client;
    std::pair<int, int> m_origin;
    Clock::time_point m_finished;
    bool m_timedByDrawing = false;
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
    void click()
    {
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XSync(m_display, False);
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
    std::vector<double> finished;
    std::vector<double> rss;
    int byPixels = 0;   // starts whose finished window no report of the server timed
};

void startOnce(Desktop& desktop, const Program& program, const std::vector<int>& cores, StartSamples& samples)
{
    Run run(desktop, program, cores);
    samples.mapped.push_back(run.mappedMs());
    samples.finished.push_back(run.finishedMs());
    samples.byPixels += run.timedByDrawing() ? 0 : 1;
    samples.rss.push_back(run.close());
}

// "Расчитать" and the target date's day, at the start of its field, stand at
// the same places in both windows.
constexpr e2e::Rect kButton = oracle::kCalculateButton;
constexpr e2e::Rect kTargetDay{oracle::kTargetPicker.x + 2, oracle::kTargetPicker.y + 2, 14, 17};
// Presses per run: the first in a process meets its first texts; the later
// ones show what a press costs once the window is warm.
constexpr int kPressesPerRun = 4;

// Each press to its result on the screen.
struct PressSamples {
    std::vector<double> first; // one per process
    std::vector<double> later; // the median of each process's later presses
};

void pointAt(Input& input, const Run& run, const e2e::Rect& area)
{
    const auto [left, top] = run.origin();
    input.moveTo(left + area.x + area.width / 2, top + area.y + area.height / 2);
}

void waitForStill(XConnection& connection, const Run& run, const char* after)
{
    if (!connection.waitForStill(run.window(), run.client(), kQuiet, kTimeout))
        run.fail(std::string("did not settle after ") + after);
}

void pressRun(Desktop& desktop, Input& input, const Program& program, const std::vector<int>& cores,
              PressSamples& samples)
{
    XConnection& connection = desktop.connection();
    Run run(desktop, program, cores);
    std::vector<double> later;
    for (int press = 0; press < kPressesPerRun; ++press) {
        if (press > 0) {
            // The same dates would show the same result: move the target on a day.
            pointAt(input, run, kTargetDay);
            input.click();
            input.key(XK_Up);
            waitForStill(connection, run, "a change of date");
        }
        // The button's look under the pointer is not the press's work.
        pointAt(input, run, kButton);
        waitForStill(connection, run, "the pointer came over the button");
        const e2e::Image before = connection.capture(run.window(), run.client());
        if (!connection.watchDamage(run.window()))
            throw std::runtime_error("the X server has no DAMAGE extension");
        // Pressed and released at once: the time counts the button's pressed
        // look too, which a user's hold would hide but not save.
        const Clock::time_point pressed = Clock::now();
        input.click();
        const std::optional<Clock::time_point> shown = connection.waitForLastDamage(pressed, kQuiet, kTimeout);
        if (!shown)
            run.fail("drew nothing after the click");
        waitForStill(connection, run, "the click");
        if (connection.capture(run.window(), run.client()) == before)
            run.fail("showed nothing new after the click");
        const double ms = millisecondsBetween(pressed, *shown);
        if (press == 0)
            samples.first.push_back(ms);
        else
            later.push_back(ms);
    }
    samples.later.push_back(median(later));
    run.close();
}

// The program and its yardstick once each in every round, taking turns at
// going first; the first round warms the caches and is not counted.
template <typename Samples, typename Once>
std::vector<Samples> rounds(const std::vector<Program>& programs, int count, Once once)
{
    std::vector<Samples> samples(programs.size());
    for (int round = -1; round < count; ++round) {
        std::vector<Samples> warm(programs.size());
        const std::size_t shift = round >= 0 ? static_cast<std::size_t>(round) : 0;
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const std::size_t p = (i + shift) % programs.size();
            once(programs[p], round >= 0 ? samples[p] : warm[p]);
        }
    }
    return samples;
}

// The median of the rounds' differences: a and b hold one figure of each
// round, in the order of the rounds.
double pairedDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> differences;
    for (std::size_t round = 0; round < a.size() && round < b.size(); ++round)
        differences.push_back(a[round] - b[round]);
    return median(differences);
}

// The steady clock's step in nanoseconds.
double clockStepNs()
{
    timespec step{};
    clock_getres(CLOCK_MONOTONIC, &step);
    return static_cast<double>(step.tv_sec) * 1e9 + static_cast<double>(step.tv_nsec);
}

// One ratio of medians, program / yardstick, under its limit or past it.
struct Ratio {
    std::string what;
    std::string cores;
    double value;
    double limit;
};

void printStarts(const Desktop& desktop, const CoreChoice& choice, const std::vector<Program>& programs,
                 const std::vector<StartSamples>& starts, int count, std::vector<Ratio>& ratios)
{
    std::printf("Start-up under %s, on %s: medians of %d processes each, ms from spawning\n",
                desktop.describe().c_str(), choice.name.c_str(), count);
    std::printf("%-14s %8s %10s %15s\n", "", "mapped", "finished", "peak RSS (MiB)");
    for (std::size_t p = 0; p < programs.size(); ++p) {
        const StartSamples& s = starts[p];
        std::printf("%-14s %8.2f %10.2f %15.1f\n", programs[p].name, median(s.mapped), median(s.finished),
                    median(s.rss));
    }
    std::printf("%-14s %+8.2f %+10.2f   (median of the rounds' differences)\n", "difference",
                pairedDifference(starts[0].mapped, starts[1].mapped),
                pairedDifference(starts[0].finished, starts[1].finished));
    std::printf("Finished: the server's report of the window's last drawing, timed as it arrives by the\n"
                "steady clock in steps of %.0f ns; by the look at its pixels alone in %d of %zu starts.\n\n",
                clockStepNs(), starts[0].byPixels + starts[1].byPixels, starts[0].finished.size() * 2);
    std::fflush(stdout);
    ratios.push_back({desktop.managed() ? "start-up under openbox" : "start-up, bare Xvfb", choice.name,
                      median(starts[0].finished) / median(starts[1].finished), kStartLimit});
}

void printPresses(const Desktop& desktop, const CoreChoice& choice, const std::vector<Program>& programs,
                  const std::vector<PressSamples>& samples, int count, std::vector<Ratio>& ratios)
{
    std::printf("Presses under %s, on %s: ms from the press of the pointer button to the last\n"
                "drawing it brings (DAMAGE); medians of %d processes, each with its first press and\n"
                "the median of its %d later presses\n",
                desktop.describe().c_str(), choice.name.c_str(), count, kPressesPerRun - 1);
    std::printf("%-14s %8s %8s\n", "", "first", "later");
    for (std::size_t p = 0; p < programs.size(); ++p)
        std::printf("%-14s %8.2f %8.2f\n", programs[p].name, median(samples[p].first), median(samples[p].later));
    std::printf("%-14s %+8.2f %+8.2f   (median of the rounds' differences)\n", "difference",
                pairedDifference(samples[0].first, samples[1].first),
                pairedDifference(samples[0].later, samples[1].later));
    std::printf("Each report is timed as it arrives, by the steady clock in steps of %.0f ns.\n\n", clockStepNs());
    std::fflush(stdout);
    ratios.push_back({"first press", choice.name, median(samples[0].first) / median(samples[1].first),
                      kFirstPressLimit});
    ratios.push_back({"later presses", choice.name, median(samples[0].later) / median(samples[1].later),
                      kLaterPressLimit});
}

// The ratios as a table, a row a figure and a column a choice of cores, then a
// line for each past its limit; whether there was one.
bool printRatios(const std::vector<CoreChoice>& choices, const std::vector<Ratio>& ratios)
{
    std::printf("biorhythms / yardstick, medians %-8s", "");
    for (const CoreChoice& choice : choices)
        std::printf(" %8s", choice.name.c_str());
    std::printf("    limit\n");
    std::vector<std::string> rows;
    for (const Ratio& ratio : ratios) {
        if (std::find(rows.begin(), rows.end(), ratio.what) == rows.end())
            rows.push_back(ratio.what);
    }
    for (const std::string& row : rows) {
        std::printf("  %-38s", row.c_str());
        double limit = 0;
        for (const CoreChoice& choice : choices) {
            const auto cell = std::find_if(ratios.begin(), ratios.end(), [&](const Ratio& ratio) {
                return ratio.what == row && ratio.cores == choice.name;
            });
            if (cell == ratios.end()) {
                std::printf(" %8s", "-");
                continue;
            }
            std::printf(" %6.2f x", cell->value);
            limit = cell->limit;
        }
        std::printf(" %6.2f x\n", limit);
    }
    bool regressed = false;
    for (const Ratio& ratio : ratios) {
        if (ratio.value > ratio.limit) {
            std::printf("REGRESSION: %s on %s, %.2f x past the limit of %.2f x\n", ratio.what.c_str(),
                        ratio.cores.c_str(), ratio.value, ratio.limit);
            regressed = true;
        }
    }
    if (!regressed)
        std::printf("No regression: every ratio is within its limit.\n");
    return regressed;
}

}

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 25;
    const std::string part = argc > 2 ? argv[2] : "all";
    if (count < 1 || argc > 3 || (part != "all" && part != "starts" && part != "presses")) {
        std::fprintf(stderr, "usage: %s [ROUNDS [all|starts|presses]]\n", argv[0]);
        return 2;
    }
    const bool starts = part != "presses";
    const bool presses = part != "starts";
    // The screen's drawings are read on a thread of their own.
    XInitThreads();

    try {
        const std::vector<int> allowed = allowedCores();
        const std::vector<CoreChoice> choices = coreChoices(allowed);
        // Everything spawned from here on, X servers and buses first, inherits these.
        runOn(desktopCores(allowed));

        const std::vector<Program> programs{
            {"biorhythms", BIO_PROGRAM, {}, true},
            {"plain Qt", BIO_PLAIN_WINDOW, {}, false},
        };

        std::vector<Ratio> ratios;
        {
            Desktop bare(false);
            Input input(bare.connection());
            for (const CoreChoice& choice : choices) {
                if (starts) {
                    const auto samples =
                        rounds<StartSamples>(programs, count, [&](const Program& program, StartSamples& s) {
                            startOnce(bare, program, choice.cores, s);
                        });
                    printStarts(bare, choice, programs, samples, count, ratios);
                }
                if (presses) {
                    const auto samples =
                        rounds<PressSamples>(programs, count, [&](const Program& program, PressSamples& s) {
                            pressRun(bare, input, program, choice.cores, s);
                        });
                    printPresses(bare, choice, programs, samples, count, ratios);
                }
            }
        }
        if (starts) {
            Desktop managed(true);
            for (const CoreChoice& choice : choices) {
                const auto samples =
                    rounds<StartSamples>(programs, count, [&](const Program& program, StartSamples& s) {
                        startOnce(managed, program, choice.cores, s);
                    });
                printStarts(managed, choice, programs, samples, count, ratios);
            }
        }
        return printRatios(choices, ratios) ? 3 : 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "startup_bench: %s\n", error.what());
        return 1;
    }
}
