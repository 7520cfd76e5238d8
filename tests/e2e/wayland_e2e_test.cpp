// The program on a Wayland desktop without an X server: it must open its
// window natively by itself, tell the compositor which desktop entry it
// belongs to, preset today's date, refuse a maximise from its title bar,
// show itself twice as large at output scale 2, close on Alt+F4 and end with
// exit code 0. The compositor (weston) runs nested in a private Xvfb,
// so its output can be read and clicked like any X window; a headless weston,
// which never gives the window the focus, shows the target date without it.

#include "datetime.h"
#include "known_results.h"
#include "screen_checks.h"
#include "window_oracle.h"

#include "child_process.h"
#include "keyboard.h"
#include "program_environment.h"
#include "temporary_directory.h"
#include "virtual_display.h"
#include "x_connection.h"
#include "xdotool.h"

#include <QImage>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::string_view kAppId = "org.example.biorhythms";
constexpr std::string_view kSocket = "biorhythms-e2e";

// The compositor's output is smaller than the window, so weston places the
// window at its top-left corner rather than at a random spot.
constexpr int kOutputWidth = 430;
constexpr int kOutputHeight = 280;
// Qt draws the frame itself on Wayland: 3 px at the sides and a title bar of
// 30 px. Its buttons are 18 px squares 5 px apart, the close button 8 px from
// the right edge and the maximise button next to it.
constexpr int kFrameLeft = 3;
constexpr int kFrameTop = 30;
constexpr int kOuterWidth = 440;
constexpr int kMaximiseX = kOuterWidth - 8 - 18 - 5 - 18 / 2;
constexpr int kMaximiseY = kFrameTop / 2;
// The part of the client area that the output shows.
constexpr e2e::Rect kVisibleClient{kFrameLeft, kFrameTop, kOutputWidth - kFrameLeft, kOutputHeight - kFrameTop};
// A spot of plain background inside the output, right of the captions.
constexpr int kBackgroundX = 425;
constexpr int kBackgroundY = 100;
// An empty spot of the client area below the buttons, in output coordinates,
// where a click does nothing.
constexpr int kRestX = kFrameLeft + 422;
constexpr int kRestY = kFrameTop + 245;

// The arguments of every request called name that the program sent to the
// compositor, in order: WAYLAND_DEBUG=client logs each request it sends, as
// `-> xdg_toplevel@19.set_app_id("...")` up to libwayland 1.22 and as
// `-> xdg_toplevel#19.set_app_id("...")` from 1.23 on.
std::vector<std::string> requests(const std::string& log, const std::string& name)
{
    const auto isAll = [](std::string_view text, auto predicate) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) { return predicate(c); });
    };
    std::vector<std::string> found;
    const std::string call = "." + name + "(";
    for (std::size_t at = log.find("-> xdg_"); at != std::string::npos; at = log.find("-> xdg_", at + 1)) {
        const std::size_t object = at + 7;
        const std::size_t id = log.find_first_of("@#", object);
        const std::size_t open = id == std::string::npos ? id : log.find(call, id);
        const std::size_t close = open == std::string::npos ? open : log.find(')', open);
        if (close == std::string::npos)
            break;
        const std::string_view interface(log.data() + object, id - object);
        const std::string_view number(log.data() + id + 1, open - id - 1);
        if (isAll(interface, [](char c) { return c >= 'a' && c <= 'z'; })
            && isAll(number, [](char c) { return c >= '0' && c <= '9'; })
            && log.find('(', open + call.size()) > close)
            found.push_back(log.substr(open + call.size(), close - open - call.size()));
    }
    return found;
}

// The X window that weston's x11 output opened, from its line
// "x11 output 1024x768, window id 2097153"; nullopt until it is there.
std::optional<unsigned long> outputWindowId(const std::string& log)
{
    const std::size_t output = log.find("x11 output ");
    const std::string marker = ", window id ";
    const std::size_t id = output == std::string::npos ? output : log.find(marker, output);
    if (id == std::string::npos)
        return std::nullopt;
    const std::size_t digits = id + marker.size();
    const std::size_t end = log.find_first_not_of("0123456789", digits);
    if (end == digits || end == std::string::npos)
        return std::nullopt;
    return std::stoul(log.substr(digits, end - digits));
}

// weston's settings for the tests, written into directory: a black
// background and no panel, so the window alone shows and sits at 0, 0.
std::filesystem::path westonConfig(const std::filesystem::path& directory)
{
    const std::filesystem::path config = directory / "weston.ini";
    std::ofstream(config) << "[core]\nidle-time=0\n[shell]\nbackground-color=0xff000000\npanel-position=none\n";
    return config;
}

// The program under a headless weston: a compositor without a seat, which
// never gives a window the focus, as a desktop may do to a window started
// without an activation token. Its output is read with weston-screenshooter.
class UnfocusedRun {
public:
    explicit UnfocusedRun(const std::string& weston)
    {
        const std::string runtime = "XDG_RUNTIME_DIR=" + m_runtime.path().string();
        std::filesystem::create_directory(pictures());
        // --debug lets weston-screenshooter take the output.
        m_weston.emplace(weston, std::vector<std::string>{runtime, e2e::pathVariable(), "HOME=" + m_runtime.path().string()},
                         std::vector<std::string>{"--backend=headless-backend.so", "--use-pixman",
                                                  "--width=" + std::to_string(kOutputWidth),
                                                  "--height=" + std::to_string(kOutputHeight),
                                                  "--socket=" + std::string(kSocket),
                                                  "--config=" + westonConfig(m_runtime.path()).string(), "--debug"});
        if (!e2e::waitFor([&] { return std::filesystem::exists(m_runtime.path() / kSocket); }, 10s))
            throw std::runtime_error("headless weston did not come up within 10 s:\n" + m_weston->output());
        m_program.emplace(BIO_PROGRAM,
                          e2e::programEnvironment({.locale = "C.UTF-8",
                                                   .home = m_runtime.path(),
                                                   .more = {"WAYLAND_DISPLAY=" + std::string(kSocket), runtime}}));
    }
    // Area of the compositor's output, or an empty image if it cannot be taken.
    e2e::Image capture(const e2e::Rect& area)
    {
        const auto screenshooter = e2e::findOnPath("weston-screenshooter");
        if (!screenshooter)
            throw std::runtime_error("weston-screenshooter not found: install the Debian package weston");
        e2e::ChildProcess shooter(*screenshooter,
                                  {"WAYLAND_DISPLAY=" + std::string(kSocket),
                                   "XDG_RUNTIME_DIR=" + m_runtime.path().string(),
                                   "XDG_PICTURES_DIR=" + pictures().string(), e2e::pathVariable()});
        shooter.waitForExit(5s);
        e2e::Image image(area.width, area.height);
        for (const auto& entry : std::filesystem::directory_iterator(pictures())) {
            const QImage shot(QString::fromStdString(entry.path().string()));
            std::filesystem::remove(entry.path());
            if (shot.width() < area.x + area.width || shot.height() < area.y + area.height)
                return {};
            for (int y = 0; y < area.height; ++y) {
                for (int x = 0; x < area.width; ++x) {
                    const QRgb pixel = shot.pixel(area.x + x, area.y + y);
                    image.set(x, y, {static_cast<std::uint8_t>(qRed(pixel)), static_cast<std::uint8_t>(qGreen(pixel)),
                                     static_cast<std::uint8_t>(qBlue(pixel))});
                }
            }
            return image;
        }
        return {};
    }

    std::string output() const { return m_program->output(); }

private:
    std::filesystem::path pictures() const { return m_runtime.path() / "pictures"; }

    e2e::TemporaryDirectory m_runtime;
    std::optional<e2e::ChildProcess> m_weston;
    std::optional<e2e::ChildProcess> m_program;
};

class NativeWayland : public testing::Test {
protected:
    // scale: weston's output scale; the output then has scale device pixels
    // to each of the compositor's pixels, as the window has.
    explicit NativeWayland(int scale = 1)
        : m_scale(scale)
    {
    }

    void SetUp() override
    {
        const auto weston = e2e::findOnPath("weston");
        ASSERT_TRUE(weston) << "weston not found: install the Debian package weston";
        m_westonPath = *weston;
        m_startDay = today();

        const std::filesystem::path config = westonConfig(m_runtime.path());
        const std::string runtime = "XDG_RUNTIME_DIR=" + m_runtime.path().string();
        m_weston.emplace(*weston,
                         std::vector<std::string>{"DISPLAY=" + m_display.name(), runtime, e2e::pathVariable(),
                                                  "HOME=" + m_runtime.path().string()},
                         std::vector<std::string>{"--backend=x11-backend.so", "--use-pixman",
                                                  "--width=" + std::to_string(kOutputWidth),
                                                  "--height=" + std::to_string(kOutputHeight),
                                                  "--scale=" + std::to_string(m_scale),
                                                  "--socket=" + std::string(kSocket), "--config=" + config.string()});
        ASSERT_TRUE(e2e::waitFor(
            [&] {
                const std::optional<unsigned long> window = outputWindowId(m_weston->output());
                if (!std::filesystem::exists(m_runtime.path() / kSocket) || !window)
                    return false;
                m_output = *window;
                return true;
            },
            10s))
            << "weston did not come up within 10 s; its output:\n" << m_weston->output();
        // weston follows the pointer only once it has entered its window; the
        // server starts it at the centre of the screen, inside a large output.
        e2e::runXdotool(m_display.name(), {"mousemove", "1279", "1023"});

        // No DISPLAY and no QT_QPA_PLATFORM: the program chooses Wayland itself.
        m_program.emplace(BIO_PROGRAM, e2e::programEnvironment({.locale = "C.UTF-8",
                                                                .home = m_runtime.path(),
                                                                .more = {"WAYLAND_DISPLAY=" + std::string(kSocket),
                                                                         runtime, "WAYLAND_DEBUG=client"}}));
        // The window is there once its background shows where weston's is black.
        ASSERT_TRUE(e2e::waitFor([&] { return background() != e2e::Rgb{0, 0, 0}; }, 10s))
            << "no window painted within 10 s; the program's output:\n" << tail(m_program->output());
        ASSERT_TRUE(settle());
    }

    // A rectangle of the compositor's pixels in the output's device pixels.
    e2e::Rect device(const e2e::Rect& area) const
    {
        return {area.x * m_scale, area.y * m_scale, area.width * m_scale, area.height * m_scale};
    }

    e2e::Rgb background()
    {
        return m_connection.capture(m_output, device({kBackgroundX, kBackgroundY, 1, 1})).at(0, 0);
    }
    // An area of the output, in the compositor's pixels, as its device pixels show it.
    e2e::Image outputArea(const e2e::Rect& area) { return m_connection.capture(m_output, device(area)); }
    // The client area as far as the output shows it, from its top-left corner.
    e2e::Image client() { return outputArea(kVisibleClient); }
    // The client area from the result texts down to the buttons: the focused
    // picker above may show a blinking text cursor.
    static constexpr e2e::Rect kBelowPickers{kFrameLeft, kFrameTop + oracle::kResultArea.y, kVisibleClient.width,
                                             kVisibleClient.height - oracle::kResultArea.y};
    e2e::Image belowPickers() { return outputArea(kBelowPickers); }
    bool settle() { return m_connection.waitForStill(m_output, device(kVisibleClient), 300ms, 5s); }
    // Whether area of the output (the visible client area unless told)
    // changed from before and came to rest.
    bool waitForChange(const e2e::Image& before, const e2e::Rect& area = kVisibleClient)
    {
        return m_connection.waitForChange(m_output, device(area), before, 5s) && settle();
    }

    // A click at a point of the compositor's output, in its pixels.
    void clickOutput(int x, int y)
    {
        const e2e::Rect where = m_connection.geometry(m_output);
        e2e::click(m_display.name(), where.x + x * m_scale, where.y + y * m_scale);
    }
    void clickClient(const e2e::Rect& control)
    {
        clickOutput(kFrameLeft + control.x + control.width / 2, kFrameTop + control.y + control.height / 2);
    }

    std::string log() const { return m_program->output(); }
    static std::string tail(const std::string& text)
    {
        return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
    }

    // Keys pressed on the X display reach the window that weston has focused.
    void pressKeys(const std::vector<std::string>& keys) { e2e::pressKeys(m_display.name(), keys); }
    // Types the target date 21 April 2008 as free text, as the C locale writes it.
    void typeTargetDate()
    {
        clickOutput(kFrameLeft + oracle::kTargetDateText.x, kFrameTop + oracle::kTargetDateText.y);
        pressKeys({"F2"});
        e2e::typeText(m_display.name(), "21 4 2008");
        pressKeys({"Return"});
    }
    void holdKey(const std::string& key)
    {
        e2e::keyDown(m_display.name(), key);
        std::this_thread::sleep_for(100ms);
        e2e::keyUp(m_display.name(), key);
    }

    // Clicks "Выход"; whether the program ended with exit code 0 within 10 s.
    testing::AssertionResult exitsWithZero()
    {
        clickClient(oracle::kExitButton);
        return endsWithZero("the click on Выход");
    }
    // Whether the program ended with exit code 0 within 10 s of what was done.
    testing::AssertionResult endsWithZero(const char* done)
    {
        const auto status = m_program->waitForExit(10s);
        if (!status)
            return testing::AssertionFailure() << "still running 10 s after " << done << "; its last requests:\n"
                                               << tail(log());
        if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
            return testing::AssertionFailure() << e2e::describeWaitStatus(*status) << "\n" << tail(log());
        return testing::AssertionSuccess();
    }

    TCalendarDate startDay() const { return m_startDay; }
    const std::string& westonPath() const { return m_westonPath; }

private:
    int m_scale;
    e2e::VirtualDisplay m_display;
    e2e::XConnection m_connection{m_display.name()};
    e2e::TemporaryDirectory m_runtime;
    std::optional<e2e::ChildProcess> m_weston;
    std::optional<e2e::ChildProcess> m_program;
    e2e::WindowId m_output = e2e::kNoWindow;
    TCalendarDate m_startDay{};
    std::string m_westonPath;
};

// The log as either libwayland writes it: the arguments of the request asked
// for, in order, and nothing of the other requests or of the events.
TEST(WaylandDebugLog, RequestsAreReadInTheSpellingOfEitherLibwayland)
{
    const struct {
        const char* spelling;
        std::string log;
    } rows[] = {
        {"1.22", "[1.000]  -> xdg_toplevel@19.set_app_id(\"a\")\n"
                 "[1.001]  -> xdg_surface@18.set_window_geometry(0, 0, 440, 290)\n"
                 "[1.002] xdg_toplevel@19.configure(0, 0, array[0])\n"
                 "[1.003]  -> xdg_toplevel@19.set_app_id(\"b\")\n"},
        // 1.23 names the queue and marks the object with '#'.
        {"1.23", "[1.000] {Default Queue}  -> xdg_toplevel#19.set_app_id(\"a\")\n"
                 "[1.001] {Default Queue}  -> xdg_surface#18.set_window_geometry(0, 0, 440, 290)\n"
                 "[1.002] {Default Queue} xdg_toplevel#19.configure(0, 0, array[0])\n"
                 "[1.003] {Default Queue}  -> xdg_toplevel#19.set_app_id(\"b\")\n"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(requests(row.log, "set_app_id"), (std::vector<std::string>{"\"a\"", "\"b\""})) << row.spelling;
        EXPECT_EQ(requests(row.log, "set_window_geometry"), std::vector<std::string>{"0, 0, 440, 290"}) << row.spelling;
        EXPECT_TRUE(requests(row.log, "configure").empty()) << row.spelling;
    }
}

TEST_F(NativeWayland, NamesItsDesktopEntryCalculatesATypedDateAndEndsWithZero)
{
    EXPECT_EQ(requests(log(), "set_app_id"), std::vector<std::string>{"\"" + std::string(kAppId) + "\""});

    typeTargetDate();
    ASSERT_TRUE(settle());
    const e2e::Image before = belowPickers();
    clickClient(oracle::kCalculateButton);
    ASSERT_TRUE(waitForChange(before, kBelowPickers)) << "no result 5 s after the click on Расчитать";
    expectSegments(client(), background(), shownControls(kAtStart));

    EXPECT_TRUE(exitsWithZero());
}

TEST_F(NativeWayland, MaximiseFromTheTitleBarIsUndone)
{
    // weston draws the pointer into its output: compare with it at one spot.
    clickOutput(kRestX, kRestY);
    ASSERT_TRUE(settle());
    const e2e::Image before = belowPickers();
    clickOutput(kMaximiseX, kMaximiseY);
    ASSERT_TRUE(e2e::waitFor([&] { return !requests(log(), "unset_maximized").empty(); }, 5s))
        << "the maximise was not undone; the program's requests:\n" << tail(log());
    const auto lastGeometry = [&] {
        const std::vector<std::string> geometries = requests(log(), "set_window_geometry");
        return geometries.empty() ? std::string() : geometries.back();
    };
    ASSERT_TRUE(e2e::waitFor([&] { return lastGeometry() == "0, 0, 440, 290"; }, 5s))
        << "the window did not return to 440 x 290 but is " << lastGeometry();
    clickOutput(kRestX, kRestY);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(belowPickers() == before) << "the window shows something else after the maximise was undone";

    EXPECT_TRUE(exitsWithZero());
}

TEST_F(NativeWayland, ShowsTodayAlsoWhereTheCompositorNeverGivesTheFocus)
{
    // The target date as the focused window here shows it: today.
    const e2e::Rect picker{kFrameLeft + oracle::kTargetPicker.x, kFrameTop + oracle::kTargetPicker.y,
                           oracle::kTargetPicker.width, oracle::kTargetPicker.height};
    const e2e::Image todays = outputArea(picker);

    UnfocusedRun unfocused(westonPath());
    e2e::Image shown;
    const bool same = e2e::waitFor(
        [&] {
            shown = unfocused.capture(picker);
            return shown == todays;
        },
        10s);
    if (today() != startDay())
        GTEST_SKIP() << "the date changed while the test ran";
    EXPECT_TRUE(same) << "without the focus the target date is not today's; the program's output:\n"
                      << tail(unfocused.output());
}


// weston at output scale 2, as on a dense screen: the window is the one at
// scale 1 drawn twice as large, every place doubled and every segment a solid
// block of 2 x 2 device pixels per pixel, 2 x 2 of background between.
class NativeWaylandAtScaleTwo : public NativeWayland {
protected:
    NativeWaylandAtScaleTwo()
        : NativeWayland(2)
    {
    }
};

TEST_F(NativeWaylandAtScaleTwo, ShowsTheWindowTwiceAsLargeWithItsControlsAtTheirPlacesAndSolidSegments)
{
    const e2e::Rgb window = background();
    // The target date's field begins and ends at its place: background beside
    // its frame, its white inside.
    const e2e::Image top = client();
    const e2e::Rect& picker = oracle::kTargetPicker;
    const auto at = [&](int x, int y) { return top.at(2 * x, 2 * y); };
    EXPECT_EQ(at(picker.x - 1, picker.y + 3), window);
    EXPECT_EQ(at(picker.x + 10, picker.y + 3), (e2e::Rgb{255, 255, 255}));
    EXPECT_EQ(at(picker.x + picker.width, picker.y + 3), window);

    // The result shows below the pickers; the focused one above may blink.
    typeTargetDate();
    ASSERT_TRUE(settle());
    const e2e::Image empty = belowPickers();
    clickClient(oracle::kCalculateButton);
    ASSERT_TRUE(waitForChange(empty, kBelowPickers)) << "no result 5 s after the click on Расчитать";
    const e2e::Image screen = client();
    const std::set<std::string_view> shown = shownControls(kAtStart);
    for (const oracle::Segment& segment : oracle::kSegments) {
        const bool lit = shown.contains(segment.name);
        EXPECT_TRUE(isFilledWith(screen, device(segment.rect), lit ? segment.colour : window))
            << segment.name << (lit ? " should be lit" : " should be hidden");
        const e2e::Rect gap{segment.rect.x + segment.rect.width, segment.rect.y, 2, segment.rect.height};
        EXPECT_TRUE(isFilledWith(screen, device(gap), window)) << "right of " << segment.name;
    }

    EXPECT_TRUE(exitsWithZero());
}


// weston binds no Alt+F4: the window closes itself on it, also while its
// drop-down calendar holds the keyboard.
class ClosingByKeyUnderWeston : public NativeWayland, public testing::WithParamInterface<bool> {};

TEST_P(ClosingByKeyUnderWeston, AltF4EndsTheProgramWithZero)
{
    clickOutput(kRestX, kRestY);
    ASSERT_TRUE(settle());
    if (GetParam()) {
        // A popup opens only while the key that asks for it is down: held as
        // a person holds it, not released at once.
        const e2e::Image closed = client();
        holdKey("F4");
        ASSERT_TRUE(waitForChange(closed)) << "F4 dropped no calendar down";
    }
    pressKeys({"alt+F4"});
    EXPECT_TRUE(endsWithZero("Alt+F4"));
}

INSTANTIATE_TEST_SUITE_P(Calendar, ClosingByKeyUnderWeston, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& open) { return open.param ? "Open" : "Closed"; });

}
