// The window's frame under window managers that decorate it: the outer frame
// stands at the window's place with its size from the first picture on
// (openbox, xfwm4, IceWM, kwin, mutter), also after a maximise that a rule for
// new windows asks for, and the window asks for no maximise.

#include "desktop.h"
#include "program.h"
#include "window_manager_view.h"
#include "window_oracle.h"

#include <gtest/gtest.h>

// After GoogleTest, whose names Xlib's macros (None) would replace.
#include "xlib_support.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The window under a window manager that decorates it.
class ManagedFrame : public testing::Test {
protected:
    explicit ManagedFrame(const stress::WindowManager& manager, int width = 1280, int height = 1024)
        : m_desktop(manager, width, height)
    {
    }

    void SetUp() override
    {
        ASSERT_NO_THROW(m_program.waitUntilReady(&m_view));
        ASSERT_TRUE(m_view.waitForActive(m_program.window(), 5s)) << "the window manager did not give the window the focus";
    }

    // The frame around the client area, by the extents the window manager
    // reports. The window fits itself to a frame only once it has been drawn,
    // and again when it is redrawn: the frame is judged once it has stood
    // at the expected place for a while, or after 5 s.
    testing::AssertionResult outerFrameIs(const e2e::Rect& expected) { return outerFrameIs(m_program, expected); }
    testing::AssertionResult outerFrameIs(e2e::Program& program, const e2e::Rect& expected)
    {
        std::optional<e2e::FrameExtents> extents;
        e2e::Rect client;
        e2e::Rect outer;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        int steady = 0;
        while (steady < 5 && std::chrono::steady_clock::now() < deadline) {
            extents = m_view.frameExtents(program.window());
            if (extents) {
                client = m_view.clientGeometry(program.window());
                outer = {client.x - extents->left, client.y - extents->top,
                         client.width + extents->left + extents->right,
                         client.height + extents->top + extents->bottom};
            }
            steady = extents && outer == expected ? steady + 1 : 0;
            std::this_thread::sleep_for(20ms);
        }
        if (!extents)
            return testing::AssertionFailure() << "the window manager set no _NET_FRAME_EXTENTS";
        std::cout << "[ figures  ] frame extents left " << extents->left << ", right " << extents->right << ", top "
                  << extents->top << ", bottom " << extents->bottom << "; client " << client << ", outer " << outer
                  << "\n";
        if (outer == expected)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "outer frame " << outer << ", expected " << expected;
    }

    stress::ManagedDesktop m_desktop;
    e2e::XConnection m_connection{m_desktop.display()};
    e2e::WindowManagerView m_view{m_connection};
    e2e::Program m_program{m_desktop.display(), m_connection};
};

struct Manager {
    const char* name;
    stress::WindowManager (*start)();
};

const Manager kManagers[] = {
    {"Openbox", [] { return stress::openbox(); }},
    {"Xfwm4", stress::xfwm4},
    {"Icewm", stress::icewm},
    {"Kwin", stress::kwin},
    {"Mutter", stress::mutter},
};

struct Screen {
    const char* name;
    int width;
    int height;
    e2e::Rect outer;   // where the window's outer frame belongs
};

const Screen kScreens[] = {
    {"On1920x1080", 1920, 1080, oracle::kClientArea},
    // The window moved onto the screen as little as it must.
    {"On800x600", 800, 600, {209, 310, 440, 290}},
    {"On640x480", 640, 480, {200, 190, 440, 290}},
};

void PrintTo(const Manager& manager, std::ostream* out)
{
    *out << manager.name;
}

void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.width << "x" << screen.height;
}

// The borders the window manager tells a window of the test's own that is
// not mapped yet, as the program asks for them; none where it does not
// answer within a second.
std::optional<e2e::FrameExtents> frameToldBeforeMapping(e2e::XConnection& connection, e2e::WindowManagerView& view)
{
    Display* display = connection.xlib();
    const Window probe = XCreateSimpleWindow(display, connection.root(), 0, 0, 440, 290, 0, 0, 0);
    e2e::sendClientMessage(display, connection.root(), probe, connection.atom("_NET_REQUEST_FRAME_EXTENTS"), {},
                           SubstructureRedirectMask | SubstructureNotifyMask);
    std::optional<e2e::FrameExtents> told;
    for (const auto deadline = std::chrono::steady_clock::now() + 1s;
         !told && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(5ms))
        told = view.frameExtents(probe);
    XDestroyWindow(display, probe);
    XFlush(display);
    return told;
}

// The window as a window manager first shows it: the frame the window
// manager maps stands at the window's place with its outer size, and keeps
// them, from the first picture on.
class OpeningFrame : public ManagedFrame, public testing::WithParamInterface<std::tuple<Manager, Screen>> {
protected:
    OpeningFrame()
        : ManagedFrame(std::get<0>(GetParam()).start(), std::get<1>(GetParam()).width, std::get<1>(GetParam()).height)
    {
    }
};

// A frame window counts once it holds more than the client: kwin maps its
// frame at 1 x 1 before it sizes it, mutter at the client's own size while
// its compositor shows nothing of it yet. kwin (5.27 and 6.3 alike) neither
// offers the request for the frame before the mapping nor answers it, and
// sets _NET_FRAME_EXTENTS and _KDE_NET_WM_FRAME_STRUT together only once it
// has mapped the window; mutter 48, whose frames another process of its own
// draws once the window is mapped, answers the request with no borders at
// all. No client can know its frame before it shows there: the window fits
// itself once framed, and the row is skipped. mutter's frame window reaches
// past the outer frame by borders that take the pointer and are not drawn:
// their widths are what the settled frame window has beyond the outer frame.
TEST_P(OpeningFrame, StandsAtItsPlaceWithItsSizeFromTheFirstPicture)
{
    const std::vector<std::string> supported = m_view.atomNames(m_connection.root(), "_NET_SUPPORTED");
    if (std::find(supported.begin(), supported.end(), "_NET_REQUEST_FRAME_EXTENTS") == supported.end())
        GTEST_SKIP() << std::get<0>(GetParam()).name
                     << " offers no _NET_REQUEST_FRAME_EXTENTS: no window learns its frame before it is mapped";
    const std::optional<e2e::FrameExtents> told = frameToldBeforeMapping(m_connection, m_view);
    if (!told || (told->left == 0 && told->right == 0 && told->top == 0 && told->bottom == 0))
        GTEST_SKIP() << std::get<0>(GetParam()).name
                     << (told ? " answers _NET_REQUEST_FRAME_EXTENTS with no borders"
                              : " does not answer _NET_REQUEST_FRAME_EXTENTS within a second")
                     << ": no window learns its frame before it is mapped";
    const e2e::Rect expected = std::get<1>(GetParam()).outer;
    ASSERT_TRUE(outerFrameIs(expected));
    const e2e::Rect client = m_view.clientGeometry(m_program.window());
    const std::vector<e2e::Rect> places = m_connection.placesWhileMapped(m_view.frameOf(m_program.window()));
    ASSERT_FALSE(places.empty()) << "the window manager mapped no frame";
    const e2e::Rect& settled = places.back();
    const int left = expected.x - settled.x;
    const int top = expected.y - settled.y;
    const int across = settled.width - expected.width;
    const int down = settled.height - expected.height;
    std::cout << "[ figures  ] the frame window at";
    for (const e2e::Rect& place : places)
        std::cout << " " << place;
    std::cout << "\n";
    for (std::size_t index = 0; index < places.size(); ++index) {
        const e2e::Rect& place = places[index];
        const bool holdsTheClient = place.width >= client.width && place.height >= client.height
            && (place.width > client.width || place.height > client.height);
        if (!holdsTheClient)
            continue;
        const e2e::Rect shown{place.x + left, place.y + top, place.width - across, place.height - down};
        EXPECT_EQ(shown, expected) << "picture " << index << " of " << places.size() << ": frame window " << place;
    }
}

INSTANTIATE_TEST_SUITE_P(Managers, OpeningFrame, testing::Combine(testing::ValuesIn(kManagers), testing::ValuesIn(kScreens)),
                         [](const auto& row) {
                             return std::string(std::get<0>(row.param).name) + std::get<1>(row.param).name;
                         });

class OpenboxFrame : public ManagedFrame {
protected:
    explicit OpenboxFrame(const char* rcFile = BIO_OPENBOX_RC)
        : ManagedFrame(stress::openbox(rcFile))
    {
    }
};

TEST_F(OpenboxFrame, OuterFrameStandsAtItsPlaceWithItsSize)
{
    EXPECT_TRUE(outerFrameIs(oracle::kClientArea));
}

// Openbox maximises every new window here; the window undoes it, and the
// frame openbox restores has other borders than the maximised one.
class MaximisingOpenboxFrame : public OpenboxFrame {
protected:
    MaximisingOpenboxFrame()
        : OpenboxFrame(BIO_OPENBOX_MAXIMISING_RC)
    {
    }
};

TEST_F(MaximisingOpenboxFrame, MaximiseIsUndoneAndTheFrameIsBackAtItsPlaceWithItsSize)
{
    const std::vector<std::string> state = m_view.atomNames(m_program.window(), "_NET_WM_STATE");
    EXPECT_EQ(std::find(state.begin(), state.end(), "_NET_WM_STATE_MAXIMIZED_VERT"), state.end());
    EXPECT_EQ(std::find(state.begin(), state.end(), "_NET_WM_STATE_MAXIMIZED_HORZ"), state.end());
    EXPECT_TRUE(outerFrameIs(oracle::kClientArea));
}

// _MOTIF_WM_HINTS: flags, functions, decorations.
constexpr long kMwmFlagFunctions = 1 << 0;
constexpr long kMwmFlagDecorations = 1 << 1;
constexpr long kMwmFuncResize = 1 << 1;
constexpr long kMwmFuncMove = 1 << 2;
constexpr long kMwmFuncMinimize = 1 << 3;
constexpr long kMwmFuncMaximize = 1 << 4;
constexpr long kMwmFuncClose = 1 << 5;
constexpr long kMwmDecorMaximize = 1 << 6;

TEST_F(OpenboxFrame, WindowAsksForNoMaximiseButForResizeMoveMinimiseAndClose)
{
    const std::vector<long> hints = m_view.cardinals(m_program.window(), "_MOTIF_WM_HINTS");
    ASSERT_GE(hints.size(), 3u) << "the window sets no _MOTIF_WM_HINTS";
    ASSERT_TRUE(hints[0] & kMwmFlagFunctions) << "the hints name no functions";
    EXPECT_FALSE(hints[1] & kMwmFuncMaximize) << "the window asks for maximise";
    for (const long function : {kMwmFuncResize, kMwmFuncMove, kMwmFuncMinimize, kMwmFuncClose})
        EXPECT_TRUE(hints[1] & function) << "function bit " << function << " is missing";
    if (hints[0] & kMwmFlagDecorations) {
        EXPECT_FALSE(hints[2] & kMwmDecorMaximize) << "the window asks for a maximise button";
    }

    // Openbox keeps maximise for every resizable normal window whatever the
    // hints say; what it allows is shown, not judged.
    const std::vector<std::string> allowed = m_view.atomNames(m_program.window(), "_NET_WM_ALLOWED_ACTIONS");
    std::cout << "[ figures  ] _NET_WM_ALLOWED_ACTIONS:";
    for (const std::string& action : allowed)
        std::cout << " " << action;
    std::cout << "\n";
    for (const char* action : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_MINIMIZE",
                               "_NET_WM_ACTION_CLOSE"})
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), action), allowed.end()) << action << " is not allowed";
}


// kwin tells the window its frame's borders in an order of its own: the frame
// is placed, not the client, every time.
class KwinFrame : public ManagedFrame {
protected:
    KwinFrame()
        : ManagedFrame(stress::kwin())
    {
    }
};

TEST_F(KwinFrame, OuterFrameStandsAtItsPlaceWithItsSizeRunAfterRun)
{
    EXPECT_TRUE(outerFrameIs(oracle::kClientArea)) << "run 1";
    m_program.process().kill();
    for (int run = 2; run <= 5; ++run) {
        e2e::Program program(m_desktop.display(), m_connection);
        ASSERT_NO_THROW(program.waitUntilReady(&m_view));
        EXPECT_TRUE(outerFrameIs(program, oracle::kClientArea)) << "run " << run;
        program.process().kill();
    }
}

}
