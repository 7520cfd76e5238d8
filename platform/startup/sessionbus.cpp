// The bounded greeting of the buses that Qt connects to, before Qt can wait on them.

#include "sessionbus.h"

#include "givenvariable.h"

#include <dbus/dbus.h>

#include <chrono>
#include <sys/stat.h>

namespace {

using TClock = std::chrono::steady_clock;
constexpr std::chrono::seconds AnswerTime{2};

// Whether the bus at Address takes a private connection and answers its
// Hello, authentication included, in time; an error is an answer too.
bool Answers(const char* Address)
{
    // A private connection, unlike the shared bus, ends nothing when it is lost.
    DBusConnection* Connection = dbus_connection_open_private(Address, nullptr);
    if (!Connection)
        return false;
    DBusMessage* Hello = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello");
    DBusPendingCall* Pending = nullptr;
    if (Hello) {
        dbus_connection_send_with_reply(Connection, Hello, &Pending, DBUS_TIMEOUT_INFINITE);
        dbus_message_unref(Hello);
    }
    // Awaited step by step: libdbus's own blocking call waits for the
    // authentication without a limit.
    const TClock::time_point Deadline = TClock::now() + AnswerTime;
    const auto Left = [Deadline] {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now()).count());
    };
    while (Pending && !dbus_pending_call_get_completed(Pending) && Left() > 0
           && dbus_connection_read_write_dispatch(Connection, Left())) {
    }
    const bool Answered = Pending && dbus_pending_call_get_completed(Pending);
    if (Pending) {
        dbus_pending_call_cancel(Pending);
        dbus_pending_call_unref(Pending);
    }
    dbus_connection_close(Connection);
    dbus_connection_unref(Connection);
    return Answered;
}

}

std::string SessionBusAddress()
{
    if (const char* Given = GivenVariable("DBUS_SESSION_BUS_ADDRESS"))
        return Given;
    const char* Runtime = GivenVariable("XDG_RUNTIME_DIR");
    if (!Runtime)
        return {};
    const std::string Path = std::string(Runtime) + "/bus";
    struct stat Bus = {};
    if (::stat(Path.c_str(), &Bus) != 0 || !S_ISSOCK(Bus.st_mode))
        return {};
    return "unix:path=" + Path;
}

std::string SilentBus(const std::string& Address)
{
    if (!Answers(Address.c_str()))
        return "the session bus " + Address;
    const char* Accessibility = GivenVariable("AT_SPI_BUS_ADDRESS");
    if (Accessibility && !Answers(Accessibility))
        return "the accessibility bus " + std::string(Accessibility);
    return {};
}
