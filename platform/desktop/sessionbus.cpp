// The bounded probe of the session and accessibility buses, before Qt can
// wait on them.

#include "sessionbus.h"

#include "givenvariable.h"

#include <dbus/dbus.h>

#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <sys/stat.h>

namespace {

using TClock = std::chrono::steady_clock;

// Everything the buses are asked at start, both together.
constexpr std::chrono::milliseconds AnswerTime{250};
constexpr const char* A11yService = "org.a11y.Bus";
constexpr const char* A11yPath = "/org/a11y/bus";

// A call's outcome: an answer, an error that the bus answered with (it is
// alive, whatever it said), or none in time.
enum TOutcome { ouReply, ouError, ouSilent };

// One private connection to a bus, every call bounded by the same deadline.
class TBusProbe {
public:
    explicit TBusProbe(TClock::time_point Deadline)
        : FDeadline(Deadline)
    {
    }
    ~TBusProbe()
    {
        if (FReply)
            dbus_message_unref(FReply);
        if (FConnection) {
            dbus_connection_close(FConnection);
            dbus_connection_unref(FConnection);
        }
    }
    TBusProbe(const TBusProbe&) = delete;
    TBusProbe& operator=(const TBusProbe&) = delete;

    // Connects and is greeted: the authentication and the bus's Hello.
    TOutcome Connect(const char* Address)
    {
        DBusError Error;
        dbus_error_init(&Error);
        FConnection = dbus_connection_open_private(Address, &Error);
        dbus_error_free(&Error);
        if (!FConnection)
            return ouSilent;
        dbus_connection_set_exit_on_disconnect(FConnection, FALSE);
        return Call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello");
    }

    // A method call with string arguments; its answer is Reply() until the next call.
    TOutcome Call(const char* Destination, const char* Path, const char* Interface, const char* Member,
                  std::initializer_list<const char*> Arguments = {})
    {
        if (FReply)
            dbus_message_unref(FReply);
        FReply = nullptr;
        DBusMessage* Message = dbus_message_new_method_call(Destination, Path, Interface, Member);
        if (!Message)
            return ouSilent;
        for (const char* Argument : Arguments)
            dbus_message_append_args(Message, DBUS_TYPE_STRING, &Argument, DBUS_TYPE_INVALID);
        // Sent and awaited step by step: libdbus's own blocking call waits
        // for the authentication without a limit.
        DBusPendingCall* Pending = nullptr;
        const bool Sent = dbus_connection_send_with_reply(FConnection, Message, &Pending, DBUS_TIMEOUT_INFINITE);
        dbus_message_unref(Message);
        if (!Sent || !Pending)
            return ouError;
        while (!dbus_pending_call_get_completed(Pending) && Remaining() > 0
               && dbus_connection_read_write_dispatch(FConnection, Remaining())) {
        }
        if (dbus_pending_call_get_completed(Pending))
            FReply = dbus_pending_call_steal_reply(Pending);
        dbus_pending_call_cancel(Pending);
        dbus_pending_call_unref(Pending);
        if (!FReply)
            return Remaining() > 0 ? ouError : ouSilent;
        if (dbus_message_get_type(FReply) == DBUS_MESSAGE_TYPE_ERROR) {
            dbus_message_unref(FReply);
            FReply = nullptr;
            return ouError;
        }
        return ouReply;
    }

    // The first value of the answer, inside its variant if it has one.
    bool ReadsTrue() const
    {
        DBusMessageIter Value;
        if (!First(Value) || dbus_message_iter_get_arg_type(&Value) != DBUS_TYPE_BOOLEAN)
            return false;
        dbus_bool_t Boolean = FALSE;
        dbus_message_iter_get_basic(&Value, &Boolean);
        return Boolean;
    }
    const char* ReadsString() const
    {
        DBusMessageIter Value;
        if (!First(Value) || dbus_message_iter_get_arg_type(&Value) != DBUS_TYPE_STRING)
            return nullptr;
        const char* Text = nullptr;
        dbus_message_iter_get_basic(&Value, &Text);
        return Text;
    }

private:
    int Remaining() const
    {
        // Never negative, which poll() would take as a wait without limit; past the deadline, 0
        // makes it only look.
        const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(FDeadline - TClock::now()).count();
        // libdbus takes 0 for no wait at all, which a reply already read still meets.
        return Left > 0 ? static_cast<int>(Left) : 0;
    }

    bool First(DBusMessageIter& Value) const
    {
        if (!FReply || !dbus_message_iter_init(FReply, &Value))
            return false;
        if (dbus_message_iter_get_arg_type(&Value) == DBUS_TYPE_VARIANT) {
            DBusMessageIter Inner;
            dbus_message_iter_recurse(&Value, &Inner);
            Value = Inner;
        }
        return true;
    }

    TClock::time_point FDeadline;
    DBusConnection* FConnection = nullptr;
    DBusMessage* FReply = nullptr;
};

// Whether the session bus at Address, and the accessibility bus where a
// screen reader is on, answer what Qt's accessibility layer asks them before
// Deadline.
bool BusesAnswer(const std::string& Address, TClock::time_point Deadline)
{
    TBusProbe Session(Deadline);
    const TOutcome Greeted = Session.Connect(Address.c_str());
    if (Greeted != ouReply)
        return Greeted == ouError;
    // Named by the user, the accessibility bus is the one Qt connects to, at once.
    std::string A11yAddress = GivenVariable("AT_SPI_BUS_ADDRESS") ? GivenVariable("AT_SPI_BUS_ADDRESS") : "";
    if (A11yAddress.empty()) {
        if (Session.Call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "NameHasOwner", {A11yService})
            == ouSilent)
            return false;
        if (!Session.ReadsTrue())
            return true;
        bool Enabled = std::getenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") != nullptr;
        for (const char* Name : {"ScreenReaderEnabled", "IsEnabled"}) {
            if (Enabled)
                break;
            if (Session.Call(A11yService, A11yPath, DBUS_INTERFACE_PROPERTIES, "Get", {"org.a11y.Status", Name})
                == ouSilent)
                return false;
            Enabled = Session.ReadsTrue();
        }
        if (!Enabled)
            return true;
        if (Session.Call(A11yService, A11yPath, A11yService, "GetAddress") == ouSilent)
            return false;
        A11yAddress = Session.ReadsString() ? Session.ReadsString() : "";
        if (A11yAddress.empty())
            return true;
    }
    TBusProbe A11y(Deadline);
    return A11y.Connect(A11yAddress.c_str()) != ouSilent;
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
    // Only a socket really present counts, so a runtime directory without a bus gives an empty
    // address.
    if (::stat(Path.c_str(), &Bus) != 0 || !S_ISSOCK(Bus.st_mode))
        return {};
    return "unix:path=" + Path;
}

bool SessionBusToDisable(const std::string& Address)
{
    // Tested before the probe, which knows no such transport and would report a bus to disable.
    if (Address == "disabled:")
        return false;
    // An empty address is settled without a probe; otherwise the time starts to run here.
    return Address.empty() || !BusesAnswer(Address, TClock::now() + AnswerTime);
}
