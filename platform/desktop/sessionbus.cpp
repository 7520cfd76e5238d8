// The bounded probe of the session and accessibility buses, spoken over a
// plain socket before Qt or D-Bus can wait on them.

#include "sessionbus.h"

#include "startenvironment.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <endian.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// Everything the bus is asked at start, both buses together.
constexpr std::chrono::milliseconds AnswerTime{250};

// Both the bus name asked about and called, and the interface GetAddress belongs to.
constexpr std::string_view A11yService = "org.a11y.Bus";

// "%2f" and the like in an address value.
std::string Unescaped(std::string_view Value)
{
    std::string Text;
    for (std::size_t I = 0; I < Value.size(); ++I) {
        // Both digits must be there: in "%2f" the test is 0 + 2 < 3, while a "%" nearer the end is
        // copied as it stands.
        if (Value[I] == '%' && I + 2 < Value.size()) {
            Text += static_cast<char>(std::strtol(std::string(Value.substr(I + 1, 2)).c_str(), nullptr, 16));
            I += 2;
        } else {
            Text += Value[I];
        }
    }
    return Text;
}

// The value of Key in one entry of an address ("unix:path=/run/user/1000/bus").
std::optional<std::string> AddressValue(std::string_view Entry, std::string_view Key)
{
    // Without a colon, find() gives npos, and npos + 1 wraps to 0, so the whole entry is searched.
    std::string_view Rest = Entry.substr(Entry.find(':') + 1);
    while (!Rest.empty()) {
        const std::size_t Comma = Rest.find(',');
        const std::string_view Pair = Rest.substr(0, Comma);
        // The size test comes first so that Pair[Key.size()] exists; the '=' keeps a longer key
        // that merely starts with Key from matching.
        if (Pair.size() > Key.size() && Pair.substr(0, Key.size()) == Key && Pair[Key.size()] == '=')
            return Unescaped(Pair.substr(Key.size() + 1));
        if (Comma == std::string_view::npos)
            break;
        Rest.remove_prefix(Comma + 1);
    }
    // An absent key differs from an empty value: "path=" yields an empty string.
    return std::nullopt;
}

// One connection to a bus, every wait bounded by the same deadline.
class TBusProbe {
public:
    explicit TBusProbe(TClock::time_point Deadline)
        : FDeadline(Deadline)
    {
    }
    ~TBusProbe()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    // The probe owns its socket; a copy would close the same descriptor twice.
    TBusProbe(const TBusProbe&) = delete;
    TBusProbe& operator=(const TBusProbe&) = delete;

    // Connects to the first entry of Address that can be reached in time and
    // says hello. Transports other than local sockets and TCP to a numeric
    // address cannot be bounded and count as not answering.
    bool Connect(std::string_view Address)
    {
        // Entries are tried in order, but only until one connects: what Hello() then says is
        // final, and later entries are not tried.
        while (!Address.empty()) {
            const std::size_t Semicolon = Address.find(';');
            if (ConnectTo(Address.substr(0, Semicolon)))
                return Hello();
            if (Semicolon == std::string_view::npos)
                break;
            Address.remove_prefix(Semicolon + 1);
        }
        return false;
    }

    // A method call of the bus daemon's or of a service, with string
    // arguments; the body of its answer (empty for an error), or nullopt
    // when no answer came in time.
    std::optional<std::string> Call(std::string_view Destination, std::string_view Path, std::string_view Interface,
                                    std::string_view Member, const std::vector<std::string_view>& Arguments = {})
    {
        // The body is built first because its length stands in the header ahead of it.
        std::string Body;
        for (const std::string_view Argument : Arguments)
            AppendString(Body, Argument);
        // Little-endian mark, message type 1 (method call), no flags, protocol version 1.
        std::string Message{'l', 1, 0, 1};
        AppendU32(Message, static_cast<std::uint32_t>(Body.size()));
        // Incremented before use, so the first serial is 1; D-Bus does not allow 0.
        AppendU32(Message, ++FSerial);
        std::string Fields;
        // Header field codes of the D-Bus protocol: 1 path, 6 destination, 2 interface, 3 member,
        // 8 the body's signature.
        AppendField(Fields, 1, "o", Path);
        AppendField(Fields, 6, "s", Destination);
        AppendField(Fields, 2, "s", Interface);
        AppendField(Fields, 3, "s", Member);
        // One 's' for each argument, so two arguments give "ss"; a call without a body carries no
        // signature.
        if (!Arguments.empty())
            AppendField(Fields, 8, "g", std::string(Arguments.size(), 's'));
        // The length leaves out the padding that follows. With 109 bytes of fields the message
        // reaches 125 and is padded to 128, where the body starts.
        AppendU32(Message, static_cast<std::uint32_t>(Fields.size()));
        Message += Fields;
        Message.resize((Message.size() + 7) / 8 * 8, '\0');
        Message += Body;
        if (!Send(Message))
            return std::nullopt;
        // Calls go strictly one after another: the answer is the first return or error to arrive,
        // and its serial is not compared.
        return Reply();
    }

    // Connect() may succeed while this is still false; Call() has a use only once it is true.
    bool Authenticated() const { return FAuthenticated; }

private:
    static void AppendU32(std::string& Bytes, std::uint32_t Value)
    {
        Bytes.append(reinterpret_cast<const char*>(&Value), 4);
    }
    static void AppendString(std::string& Bytes, std::string_view Text)
    {
        // A string's length sits on a multiple of 4, counted from the body's start. After
        // "org.a11y.Bus" (4 + 12 + 1 = 17 bytes) the next string begins at 20.
        Bytes.resize((Bytes.size() + 3) / 4 * 4, '\0');
        // The length does not count the closing zero byte, which must follow all the same.
        AppendU32(Bytes, static_cast<std::uint32_t>(Text.size()));
        Bytes.append(Text);
        Bytes += '\0';
    }
    // Fields start at offset 16 of the message, itself a multiple of 8.
    static void AppendField(std::string& Fields, char Code, std::string_view Signature, std::string_view Value)
    {
        // A field is a structure, hence the multiple of 8: its code, then a variant made of
        // signature and value.
        Fields.resize((Fields.size() + 7) / 8 * 8, '\0');
        Fields += Code;
        Fields += static_cast<char>(Signature.size());
        Fields.append(Signature);
        Fields += '\0';
        // A signature value has a one-byte length and needs no alignment; strings and object paths
        // have a four-byte length on a multiple of 4.
        if (Signature == "g") {
            Fields += static_cast<char>(Value.size());
            Fields.append(Value);
            Fields += '\0';
        } else {
            std::string Padded(Fields.size() % 4 ? 4 - Fields.size() % 4 : 0, '\0');
            Fields += Padded;
            AppendU32(Fields, static_cast<std::uint32_t>(Value.size()));
            Fields.append(Value);
            Fields += '\0';
        }
    }

    int Remaining() const
    {
        // Never negative, which poll() would take as a wait without limit; past the deadline, 0
        // makes it only look.
        const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(FDeadline - TClock::now()).count();
        return Left > 0 ? static_cast<int>(Left) : 0;
    }

    bool Wait(short Events)
    {
        pollfd Poll{FFd, Events, 0};
        int Ready;
        // The time left is worked out anew after a signal, so interruptions do not lengthen the
        // wait.
        do
            Ready = ::poll(&Poll, 1, Remaining());
        while (Ready < 0 && errno == EINTR);
        // An error or hang-up reported without the wanted event counts as failure, as does a
        // timeout.
        return Ready == 1 && (Poll.revents & Events);
    }

    // On failure FFd is -1 again, so Connect() can go on to the next entry; on success it stays
    // open until the destructor.
    bool ConnectTo(std::string_view Entry)
    {
        sockaddr_storage Address{};
        socklen_t Length = 0;
        const std::string_view Transport = Entry.substr(0, Entry.find(':'));
        if (Transport == "unix") {
            auto* Unix = reinterpret_cast<sockaddr_un*>(&Address);
            Unix->sun_family = AF_UNIX;
            const std::optional<std::string> Path = AddressValue(Entry, "path");
            const std::optional<std::string> Abstract = AddressValue(Entry, "abstract");
            // A path wins over an abstract name, which Linux tells apart by its leading zero byte.
            const std::string Name = Path ? *Path : Abstract ? std::string(1, '\0') + *Abstract : std::string();
            // One byte is kept free for the path's terminator, which the zeroed Address supplies.
            if (Name.empty() || Name.size() >= sizeof Unix->sun_path)
                return false;
            std::memcpy(Unix->sun_path, Name.data(), Name.size());
            // A path's length includes its terminator: "/run/user/1000/bus" gives 2 + 18 + 1 = 21
            // on Linux. An abstract name must not count one, since every counted byte is part of
            // the name.
            Length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + Name.size() + (Path ? 1 : 0));
        } else if (Transport == "tcp") {
            const std::string Host = AddressValue(Entry, "host").value_or("localhost");
            const int Port = std::atoi(AddressValue(Entry, "port").value_or("0").c_str());
            auto* Inet = reinterpret_cast<sockaddr_in*>(&Address);
            auto* Inet6 = reinterpret_cast<sockaddr_in6*>(&Address);
            if (::inet_pton(AF_INET, Host == "localhost" ? "127.0.0.1" : Host.c_str(), &Inet->sin_addr) == 1) {
                Inet->sin_family = AF_INET;
                Inet->sin_port = htons(static_cast<std::uint16_t>(Port));
                Length = sizeof(sockaddr_in);
            } else if (::inet_pton(AF_INET6, Host.c_str(), &Inet6->sin6_addr) == 1) {
                Inet6->sin6_family = AF_INET6;
                Inet6->sin6_port = htons(static_cast<std::uint16_t>(Port));
                Length = sizeof(sockaddr_in6);
            } else {
                return false;
            }
        } else {
            return false;
        }
        // Non-blocking, so that connecting, sending and receiving return at once and the waiting
        // is left to Wait().
        FFd = ::socket(Address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (FFd < 0)
            return false;
        if (::connect(FFd, reinterpret_cast<sockaddr*>(&Address), Length) != 0) {
            int Error = errno;
            socklen_t Size = sizeof Error;
            // A socket turns writable when the connection fails too; only SO_ERROR tells the
            // outcome.
            if (Error != EINPROGRESS || !Wait(POLLOUT) || ::getsockopt(FFd, SOL_SOCKET, SO_ERROR, &Error, &Size) != 0
                || Error != 0) {
                ::close(FFd);
                // Keeps the destructor from closing a number that may by then belong to another
                // file.
                FFd = -1;
                return false;
            }
        }
        return true;
    }

    // The authentication as the user, then the bus's greeting. A bus that
    // answers but wants another kind of authentication (TCP) does answer.
    bool Hello()
    {
        // EXTERNAL takes the decimal user number as hexadecimal ASCII: 1000 becomes "31303030".
        std::string Uid = std::to_string(::geteuid());
        std::string Hex;
        for (const char C : Uid) {
            static constexpr char Digits[] = "0123456789abcdef";
            Hex += Digits[static_cast<unsigned char>(C) >> 4];
            Hex += Digits[static_cast<unsigned char>(C) & 15];
        }
        // The protocol wants a single zero byte before the first command.
        if (!Send(std::string(1, '\0') + "AUTH EXTERNAL " + Hex + "\r\n"))
            return false;
        const std::optional<std::string> Line = ReadLine();
        if (!Line)
            return false;
        // A refusal such as REJECTED ends here with FAuthenticated false, so no calls follow.
        if (Line->rfind("OK ", 0) != 0)
            return true;
        // BEGIN gets no answer; after it both sides speak binary messages.
        if (!Send("BEGIN\r\n"))
            return false;
        FAuthenticated = true;
        // The bus requires Hello as the first call. Even an error in reply counts as an answer.
        return Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello").has_value();
    }

    bool Send(std::string_view Bytes)
    {
        while (!Bytes.empty()) {
            // MSG_NOSIGNAL turns a closed connection into an error return instead of a SIGPIPE
            // that would end the program. A partial send goes on with the rest.
            const ssize_t Sent = ::send(FFd, Bytes.data(), Bytes.size(), MSG_NOSIGNAL);
            if (Sent > 0) {
                Bytes.remove_prefix(static_cast<std::size_t>(Sent));
                continue;
            }
            if (Sent < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            if (!Wait(POLLOUT))
                return false;
        }
        return true;
    }

    // Adds at least one byte to FInput or fails. It reads before it waits, so data already there
    // costs no poll; a count of 0 means the bus has closed the connection.
    bool Receive()
    {
        char Buffer[4096];
        for (;;) {
            const ssize_t Count = ::recv(FFd, Buffer, sizeof Buffer, 0);
            if (Count > 0) {
                FInput.append(Buffer, static_cast<std::size_t>(Count));
                return true;
            }
            if (Count == 0 || (errno != EAGAIN && errno != EINTR))
                return false;
            if (!Wait(POLLIN))
                return false;
        }
    }

    std::optional<std::string> ReadLine()
    {
        std::size_t End;
        while ((End = FInput.find("\r\n")) == std::string::npos) {
            if (!Receive())
                return std::nullopt;
        }
        std::string Line = FInput.substr(0, End);
        // Whatever came after the line stays in FInput for the next reader.
        FInput.erase(0, End + 2);
        return Line;
    }

    std::uint32_t U32At(std::size_t Offset) const
    {
        // FInput must start at a message's first byte, which names the byte order, and hold four
        // bytes from Offset on.
        std::uint32_t Value;
        std::memcpy(&Value, FInput.data() + Offset, 4);
        return FInput[0] == 'l' ? le32toh(Value) : be32toh(Value);
    }

    // The next method return's body, or an empty one for an error; signals
    // such as the greeting's NameAcquired are passed over.
    std::optional<std::string> Reply()
    {
        for (;;) {
            while (FInput.size() < 16) {
                if (!Receive())
                    return std::nullopt;
            }
            // The first 16 bytes hold the body's length at 4 and the fields' length at 12. Fields
            // of 61 bytes end at 77, so the body starts at 80.
            const std::size_t BodyStart = (16 + static_cast<std::size_t>(U32At(12)) + 7) / 8 * 8;
            const std::size_t Size = BodyStart + U32At(4);
            // 128 MiB is the protocol's limit for a message; a larger claim is refused before its
            // bytes are awaited.
            if (Size > (1u << 27))
                return std::nullopt;
            while (FInput.size() < Size) {
                if (!Receive())
                    return std::nullopt;
            }
            const char Type = FInput[1];
            std::string Body = Type == 2 ? FInput.substr(BodyStart, Size - BodyStart) : std::string();
            // The whole message goes, whatever its type, so that the next one starts at FInput[0].
            // Types 2 and 3 are a return and an error.
            FInput.erase(0, Size);
            if (Type == 2 || Type == 3)
                return Body;
        }
    }

    TClock::time_point FDeadline;
    int FFd = -1;
    std::uint32_t FSerial = 0;
    bool FAuthenticated = false;
    // Bytes received but not yet used, shared by ReadLine() and Reply().
    std::string FInput;
};

// The boolean a reply body starts with, in a variant or not. (The bus daemon
// answers in the byte order of the machine, which is the program's.)
bool ReadsTrue(const std::optional<std::string>& Body, bool Variant)
{
    if (!Body)
        return false;
    std::size_t Offset = 0;
    if (Variant) {
        // A variant opens with its signature: length 1, 'b', a zero byte. Those 3 bytes are padded
        // to 4, where the boolean lies.
        if (Body->size() < 3 || (*Body)[0] != 1 || (*Body)[1] != 'b')
            return false;
        Offset = 4;
    }
    // An error's empty body is too short and so reads as false.
    return Body->size() >= Offset + 4 && Body->compare(Offset, 4, std::string(4, '\0')) != 0;
}

// The string a reply body holds.
std::optional<std::string> ReadsString(const std::optional<std::string>& Body)
{
    if (!Body || Body->size() < 4)
        return std::nullopt;
    std::uint32_t Length;
    std::memcpy(&Length, Body->data(), 4);
    // Widened before the addition, so that a huge length cannot wrap round in 32 bits.
    if (Body->size() < 4 + static_cast<std::size_t>(Length))
        return std::nullopt;
    return Body->substr(4, Length);
}

// Whether the session bus at Address, and the accessibility bus where a
// screen reader is on, answer what Qt's accessibility layer asks them before
// Deadline.
bool BusesAnswer(std::string_view Address, TClock::time_point Deadline)
{
    TBusProbe Session(Deadline);
    if (!Session.Connect(Address))
        return false;
    // Without authentication nothing more can be asked, and the bus has shown that it answers.
    if (!Session.Authenticated())
        return true;
    // The daemon answers this itself; a call to the service could make it start one that is not
    // running.
    const auto Owned = Session.Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "NameHasOwner", {A11yService});
    if (!Owned)
        return false;
    if (!ReadsTrue(Owned, false))
        return true;
    const auto Status = [&](std::string_view Name) {
        return Session.Call(A11yService, "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
                            {"org.a11y.Status", Name});
    };
    // Being set is enough, whatever the value; the two properties are then not asked for.
    bool Enabled = std::getenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") != nullptr;
    for (const std::string_view Name : {"ScreenReaderEnabled", "IsEnabled"}) {
        if (Enabled)
            break;
        const auto Value = Status(Name);
        // No answer in time fails the probe, while an error reply reads as false and the next
        // property is tried.
        if (!Value)
            return false;
        Enabled = ReadsTrue(Value, true);
    }
    if (!Enabled)
        return true;
    const auto Reply = Session.Call(A11yService, "/org/a11y/bus", A11yService, "GetAddress");
    if (!Reply)
        return false;
    const std::optional<std::string> A11yAddress = ReadsString(Reply);
    // An error or an empty address leaves no second bus to wait for.
    if (!A11yAddress || A11yAddress->empty())
        return true;
    // The same deadline, not a new one: if the session bus took 200 of the 250 ms, 50 are left
    // here.
    TBusProbe A11y(Deadline);
    return A11y.Connect(*A11yAddress);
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
