// The program native on Wayland under mutter, GNOME's compositor: Alt+F4 ends
// it with exit code 0, also while its drop-down calendar holds the keyboard,
// where a mutter may keep the key's press for its own close binding and close
// nothing (mutter 43 does). mutter runs as its release offers: nested in a
// private Xvfb, keys typed there; or, where it no longer nests (mutter 51),
// headless with a virtual monitor, keys typed through its remote-desktop
// interface on a session bus of its own (XTEST on its Xwayland reaches X
// clients only). What the program does is read from its own Wayland requests
// and events, the same under both.

#include "child_process.h"
#include "keyboard.h"
#include "program_environment.h"
#include "temporary_directory.h"
#include "virtual_display.h"
#include "x_connection.h"
#include "xdotool.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <linux/input-event-codes.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::string_view kSocket = "biorhythms-mutter-e2e";
// mutter's nested output: an 800 x 600 window at the top-left of the screen.
constexpr e2e::Rect kOutput{0, 0, 800, 600};

enum class Mode { nested, headless };

// How this mutter can run here, from the options its --help lists; nullopt
// when it offers neither.
std::optional<Mode> modeOffered(const std::string& mutter)
{
    e2e::ChildProcess help(mutter, {e2e::pathVariable()}, {"--help"});
    help.waitForExit(10s);
    const std::string options = help.output();
    const auto offers = [&](const std::string& option) {
        std::istringstream lines(options);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string first;
            words >> first;
            if (first == option || first.starts_with(option + "="))
                return true;
        }
        return false;
    };
    if (offers("--nested"))
        return Mode::nested;
    if (offers("--headless") && offers("--virtual-monitor"))
        return Mode::headless;
    return std::nullopt;
}

// A keyboard of a headless mutter: one remote-desktop session, which mutter
// ends when this connection to its bus goes.
class RemoteKeyboard {
public:
    explicit RemoteKeyboard(const std::string& bus)
    {
        DBusError error;
        dbus_error_init(&error);
        m_connection.reset(dbus_connection_open_private(bus.c_str(), &error));
        if (!m_connection || !dbus_bus_register(m_connection.get(), &error)) {
            const std::string why = error.message ? error.message : "no connection";
            dbus_error_free(&error);
            throw std::runtime_error("cannot use the session bus " + bus + ": " + why);
        }
        // mutter takes its names on the bus after it opens its Wayland socket.
        if (!e2e::waitFor([&] { return dbus_bus_name_has_owner(m_connection.get(), kService, nullptr); }, 20s))
            throw std::runtime_error(std::string("mutter did not offer ") + kService + " within 20 s");
        const Message reply =
            call("/org/gnome/Mutter/RemoteDesktop", kService, "CreateSession");
        const char* path = nullptr;
        if (!dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID))
            throw std::runtime_error("mutter's remote desktop gave no session");
        m_session = path;
        call(m_session, kSession, "Start");
        // The session's keyboard joins mutter's seat with its first key:
        // Shift alone, which the window takes for nothing.
        key(KEY_LEFTSHIFT, true);
        key(KEY_LEFTSHIFT, false);
    }

    // A key, by its evdev code, pressed or released.
    void key(unsigned code, bool pressed)
    {
        const dbus_uint32_t keycode = code;
        const dbus_bool_t state = pressed;
        call(m_session, kSession, "NotifyKeyboardKeycode", [&](DBusMessage* message) {
            dbus_message_append_args(message, DBUS_TYPE_UINT32, &keycode, DBUS_TYPE_BOOLEAN, &state,
                                     DBUS_TYPE_INVALID);
        });
    }

private:
    static constexpr const char* kService = "org.gnome.Mutter.RemoteDesktop";
    static constexpr const char* kSession = "org.gnome.Mutter.RemoteDesktop.Session";

    struct CloseConnection {
        void operator()(DBusConnection* connection) const
        {
            dbus_connection_close(connection);
            dbus_connection_unref(connection);
        }
    };
    struct UnrefMessage {
        void operator()(DBusMessage* message) const { dbus_message_unref(message); }
    };
    using Message = std::unique_ptr<DBusMessage, UnrefMessage>;

    // The reply to a method of mutter's; throws when there is none within 5 s.
    Message call(const std::string& path, const char* interface, const char* method,
                 const std::function<void(DBusMessage*)>& arguments = {})
    {
        const Message message(
            dbus_message_new_method_call(kService, path.c_str(), interface, method));
        if (arguments)
            arguments(message.get());
        DBusError error;
        dbus_error_init(&error);
        Message reply(dbus_connection_send_with_reply_and_block(m_connection.get(), message.get(), 5000, &error));
        if (!reply) {
            const std::string why = error.message ? error.message : "no reply";
            dbus_error_free(&error);
            throw std::runtime_error(std::string("mutter's remote desktop: ") + method + ": " + why);
        }
        return reply;
    }

    std::unique_ptr<DBusConnection, CloseConnection> m_connection;
    std::string m_session;
};

class UnderMutter : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        const auto mutter = e2e::findOnPath("mutter");
        ASSERT_TRUE(mutter) << "mutter not found: install the Debian package mutter";
        const auto daemon = e2e::findOnPath("dbus-daemon");
        ASSERT_TRUE(daemon) << "dbus-daemon not found: install the Debian package dbus-daemon";
        m_mode = modeOffered(*mutter);
        if (!m_mode)
            GTEST_SKIP() << "this mutter offers neither --nested nor --headless with --virtual-monitor";
        std::optional<e2e::Image> empty;
        if (*m_mode == Mode::nested) {
            m_display.emplace();
            m_connection.emplace(m_display->name());
            empty = output();
        }

        // A session bus of its own, which mutter needs.
        const std::filesystem::path busSocket = m_runtime.path() / "bus";
        const std::string bus = "unix:path=" + busSocket.string();
        m_bus.emplace(*daemon, std::vector<std::string>{e2e::pathVariable()},
                      std::vector<std::string>{"--session", "--nofork", "--address=" + bus});
        ASSERT_TRUE(e2e::waitFor([&] { return std::filesystem::exists(busSocket); }, 5s))
            << "the session bus did not start; its output:\n" << m_bus->output();

        const std::string runtime = "XDG_RUNTIME_DIR=" + m_runtime.path().string();
        std::vector<std::string> arguments = *m_mode == Mode::nested
            ? std::vector<std::string>{"--nested"}
            : std::vector<std::string>{"--headless", "--virtual-monitor", "1024x768"};
        arguments.insert(arguments.end(), {"--wayland", "--no-x11", "--wayland-display=" + std::string(kSocket)});
        m_mutter.emplace(*mutter,
                         e2e::programEnvironment({.display = m_display ? m_display->name() : "",
                                                  .home = m_runtime.path(),
                                                  .bus = bus,
                                                  .more = {runtime}}),
                         arguments);
        ASSERT_TRUE(e2e::waitFor([&] { return std::filesystem::exists(m_runtime.path() / kSocket); }, 20s))
            << "mutter did not come up within 20 s; its output:\n" << m_mutter->output();
        if (m_display) {
            // mutter gives the keyboard to the window under the pointer, in
            // its output at the top left once that shows.
            e2e::runXdotool(m_display->name(), {"mousemove", "400", "300"});
            ASSERT_TRUE(m_connection->waitForChange(m_connection->root(), kOutput, *empty, 20s)
                        && m_connection->waitForStill(m_connection->root(), kOutput, 300ms, 10s))
                << "mutter showed no output within 20 s; its output:\n" << m_mutter->output();
        } else {
            // Its keyboard, there before the window so that the window gets it.
            try {
                m_keyboard.emplace(bus);
            } catch (const std::exception& error) {
                FAIL() << error.what() << "\nmutter's output:\n" << m_mutter->output();
            }
        }

        // No DISPLAY: the program chooses Wayland itself. Its requests and the
        // events it takes are in its output.
        m_program.emplace(BIO_PROGRAM, e2e::programEnvironment({.locale = "C.UTF-8",
                                                                .home = m_runtime.path(),
                                                                .more = {"WAYLAND_DISPLAY=" + std::string(kSocket),
                                                                         runtime, "WAYLAND_DEBUG=client"}}));
        ASSERT_TRUE(e2e::waitFor([&] { return logged("wl_keyboard", ".enter("); }, 10s))
            << "the window did not get the keyboard within 10 s; the program's output:\n" << tail();
    }

    // Whether the program's output has a line that holds both texts: an
    // object's interface and a request or event (WAYLAND_DEBUG writes
    // "wl_keyboard@16.enter(...)" or "wl_keyboard#16.enter(...)").
    bool logged(std::string_view object, std::string_view message) const
    {
        std::istringstream lines(m_program->output());
        for (std::string line; std::getline(lines, line);) {
            const std::size_t at = line.find(object);
            if (at != std::string::npos && line.find(message, at) != std::string::npos)
                return true;
        }
        return false;
    }
    e2e::Image output() { return m_connection->capture(m_connection->root(), kOutput); }
    std::string tail() const
    {
        const std::string output = m_program->output();
        return output.size() > 4000 ? output.substr(output.size() - 4000) : output;
    }

    // Presses or releases a key ("alt" or "F4") as mutter's keyboard.
    void key(const std::string& name, bool pressed)
    {
        if (m_keyboard) {
            m_keyboard->key(name == "alt" ? KEY_LEFTALT : KEY_F4, pressed);
            return;
        }
        if (pressed)
            e2e::keyDown(m_display->name(), name);
        else
            e2e::keyUp(m_display->name(), name);
    }

    // Whether the program ended with exit code 0 within 10 s.
    testing::AssertionResult endsWithZero()
    {
        const auto status = m_program->waitForExit(10s);
        if (!status)
            return testing::AssertionFailure() << "still running 10 s after Alt+F4; its last output:\n" << tail();
        if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
            return testing::AssertionFailure() << e2e::describeWaitStatus(*status) << "\n" << tail();
        return testing::AssertionSuccess();
    }

private:
    std::optional<Mode> m_mode;
    std::optional<e2e::VirtualDisplay> m_display;
    std::optional<e2e::XConnection> m_connection;
    e2e::TemporaryDirectory m_runtime;
    std::optional<e2e::ChildProcess> m_bus;
    std::optional<e2e::ChildProcess> m_mutter;
    std::optional<RemoteKeyboard> m_keyboard;
    std::optional<e2e::ChildProcess> m_program;
};

TEST_P(UnderMutter, AltF4EndsTheProgramWithZero)
{
    if (GetParam()) {
        // The birth date has the focus; F4 held as a person holds it drops its calendar down.
        key("F4", true);
        std::this_thread::sleep_for(100ms);
        key("F4", false);
        ASSERT_TRUE(e2e::waitFor([&] { return logged("xdg_surface", ".get_popup("); }, 5s))
            << "F4 dropped no calendar down; the program's output:\n" << tail();
    }
    // Pressed and released as a person does: Alt, F4, then F4 up before Alt.
    key("alt", true);
    key("F4", true);
    key("F4", false);
    key("alt", false);
    EXPECT_TRUE(endsWithZero());
}

INSTANTIATE_TEST_SUITE_P(Calendar, UnderMutter, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& open) { return open.param ? "Open" : "Closed"; });

}
