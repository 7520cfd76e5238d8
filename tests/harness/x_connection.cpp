/*
 * Talks to one X display over a single Xlib connection and turns what the server reports into
 * answers about windows. Events flow through pumpUntil into handle, which records mappings,
 * unmappings, ping answers, damage times and the places of the root's children in members; waits
 * for windows, pings and damage test those records after each batch of events. Waits about pixels
 * instead read the window's content repeatedly and compare it, through capture or pixel. The
 * constructor has to run before the watched program starts, because windows are learnt from events
 * and the root must already show the unpainted colour.
 */
#include "x_connection.h"

#include "xlib_support.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#ifdef BIO_HARNESS_XSHM
#include <X11/extensions/XShm.h>
#endif
#ifdef BIO_HARNESS_XDAMAGE
#include <X11/extensions/Xdamage.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <thread>

namespace e2e {

std::ostream& operator<<(std::ostream& out, Rgb colour)
{
    // Seven characters and the terminating zero: Rgb{255, 0, 255} gives "#FF00FF".
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.r, colour.g, colour.b);
    return out << text;
}

std::ostream& operator<<(std::ostream& out, const Rect& rect)
{
    // Follows X's geometry notation, size first: a 300 by 200 rectangle at 10, 20 prints as
    // 300x200+10+20.
    return out << rect.width << "x" << rect.height << "+" << rect.x << "+" << rect.y;
}

namespace {

constexpr auto kPixelPollInterval = std::chrono::microseconds(200);
constexpr auto kImagePollInterval = std::chrono::milliseconds(5);

std::string latin1ToUtf8(const unsigned char* text, unsigned long length)
{
    std::string utf8;
    for (unsigned long i = 0; i < length; ++i) {
        const unsigned char c = text[i];
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            // Latin-1 codes equal Unicode code points, and those from 0x80 up need exactly two
            // bytes in UTF-8: 0xE9 becomes 0xC3 0xA9.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// One colour channel of a TrueColor pixel, given the channel's mask, widened
// to 8 bits (a 5-bit 31 is 255), and back.
std::uint8_t channelOf(unsigned long pixel, unsigned long mask)
{
    // The mask must not be zero, or the shift and the division below have no meaning; the
    // constructor refuses such visuals. For 0xF800 the shift is 11 and the maximum 31, so a
    // channel value of 16 widens to 16 * 255 / 31 = 131.
    const unsigned long maximum = mask >> std::countr_zero(mask);
    return static_cast<std::uint8_t>(((pixel & mask) >> std::countr_zero(mask)) * 255 / maximum);
}

unsigned long pixelOf(std::uint8_t value, unsigned long mask)
{
    const unsigned long maximum = mask >> std::countr_zero(mask);
    // Adding 127 rounds to the nearest step, which undoes the truncation in channelOf: 131 with a
    // maximum of 31 gives 4188 / 255 = 16 again. The ends 0 and 255 survive the round trip at any
    // channel width, so kUnpainted, made of just these, compares equal after being read back.
    return ((value * maximum + 127) / 255) << std::countr_zero(mask);
}

}

XConnection::XConnection(const std::string& displayName)
{
    m_display = openDisplay(displayName);
    m_root = DefaultRootWindow(m_display);

    const Visual* visual = DefaultVisual(m_display, DefaultScreen(m_display));
    // Set before toPixel is called below, which reads these masks.
    m_masks = {visual->red_mask, visual->green_mask, visual->blue_mask};
    if (visual->c_class != TrueColor || visual->red_mask == 0 || visual->green_mask == 0 || visual->blue_mask == 0) {
        // The destructor does not run for an object whose constructor throws, so the display is
        // closed here by hand.
        XCloseDisplay(m_display);
        throw std::runtime_error("the display's default visual is not TrueColor");
    }
    // Setting the background alone changes no pixels; the clear that follows paints the root with
    // it.
    XSetWindowBackground(m_display, m_root, toPixel(kUnpainted));
    XClearWindow(m_display, m_root);
    // Substructure: windows being mapped. Structure: Qt answers _NET_WM_PING to that mask.
    XSelectInput(m_display, m_root, SubstructureNotifyMask | StructureNotifyMask);
#ifdef BIO_HARNESS_XSHM
    m_sharedMemory = XShmQueryExtension(m_display);
#endif
    // Waits until the server has processed the event selection, so that a program started right
    // after construction cannot map a window unnoticed.
    XSync(m_display, False);
}

XConnection::~XConnection()
{
    // Detaching the segment needs the connection, so this comes before closing it.
    releaseShared();
    XCloseDisplay(m_display);
}

// An image whose pixels live in a segment of shared memory that the server
// has attached; Xlib keeps a pointer to the segment's description.
#ifdef BIO_HARNESS_XSHM
struct XConnection::SharedImage {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
};
#else
struct XConnection::SharedImage {};
#endif

void XConnection::releaseShared()
{
#ifdef BIO_HARNESS_XSHM
    if (!m_shared)
        return;
    XShmDetach(m_display, &m_shared->segment);
    // Lets the server finish its detach before the memory is dropped on this side.
    XSync(m_display, False);
    m_shared->image->data = nullptr;   // the segment's, not Xlib's to free
    XDestroyImage(m_shared->image);
    ::shmdt(m_shared->segment.shmaddr);
    m_shared.reset();
#endif
}

XImage* XConnection::sharedCapture(Window window, const Rect& area)
{
    // A null result sends capture to XGetImage. A non-null image stays the property of m_shared:
    // the caller must not destroy it, and the next shared capture overwrites or replaces it.
    if (!m_sharedMemory)
        return nullptr;
#ifdef BIO_HARNESS_XSHM
    // The segment is kept for as long as the size stays the same; the position may differ, as it
    // is passed with every read. A sequence of captures of one area thus sets up shared memory
    // once.
    if (!m_shared || m_shared->image->width != area.width || m_shared->image->height != area.height) {
        releaseShared();
        // On the heap because the image keeps the address of the segment description; moving the
        // unique_ptr into m_shared later leaves that address unchanged.
        auto shared = std::make_unique<SharedImage>();
        XShmSegmentInfo& segment = shared->segment;
        const int screen = DefaultScreen(m_display);
        // The windows share the screen's depth: an image of another depth reads nothing right.
        XImage* image = XShmCreateImage(m_display, DefaultVisual(m_display, screen),
                                        static_cast<unsigned>(DefaultDepth(m_display, screen)), ZPixmap,
                                        nullptr, &segment, static_cast<unsigned>(area.width),
                                        static_cast<unsigned>(area.height));
        if (!image) {
            // Switches shared memory off for the rest of this connection, so later captures go
            // straight to XGetImage and do not repeat the failing setup.
            m_sharedMemory = false;
            return nullptr;
        }
        // Sized by bytes_per_line, which includes any padding at the end of a row, and not by
        // width times pixel size.
        segment.shmid = ::shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * image->height,
                                 IPC_CREAT | 0600);
        // shmat reports failure as the pointer -1, not null. A failed shmget is given the same
        // value, so one test covers both.
        void* memory = segment.shmid < 0 ? reinterpret_cast<void*>(-1) : ::shmat(segment.shmid, nullptr, 0);
        bool attached = memory != reinterpret_cast<void*>(-1);
        if (attached) {
            segment.shmaddr = image->data = static_cast<char*>(memory);
            segment.readOnly = False;
            // XShmAttach merely queues the request. The sync makes the server handle it before the
            // segment is marked for removal below.
            attached = XShmAttach(m_display, &segment) && XSync(m_display, False);
        }
        // Gone once both sides have let go of it.
        if (segment.shmid >= 0)
            ::shmctl(segment.shmid, IPC_RMID, nullptr);
        if (!attached) {
            // The data may already point into the segment, and XDestroyImage would pass it to
            // free; the segment is detached separately.
            image->data = nullptr;
            XDestroyImage(image);
            if (memory != reinterpret_cast<void*>(-1))
                ::shmdt(memory);
            m_sharedMemory = false;
            return nullptr;
        }
        shared->image = image;
        m_shared = std::move(shared);
    }
    // A failure here counts as an unreadable area and throws; shared memory stays enabled and the
    // segment is kept for the next call.
    if (!XShmGetImage(m_display, window, m_shared->image, area.x, area.y, AllPlanes))
        throw std::runtime_error("cannot read the pixels " + std::to_string(area.width) + "x"
                                 + std::to_string(area.height) + " of window " + std::to_string(window));
    return m_shared->image;
#else
    (void)window;
    (void)area;
    return nullptr;
#endif
}

Atom XConnection::atom(const char* name)
{
    return XInternAtom(m_display, name, False);
}

bool XConnection::pumpUntil(Clock::time_point deadline, const std::function<bool()>& done)
{
    // Each pass drains the events, then tests done, and only then looks at the deadline. So a
    // deadline that has already passed still gets the queued events handled and done asked once;
    // placesWhileMapped and watchDamage use this to catch up without waiting.
    for (;;) {
        // When nothing is queued, XPending also flushes the output buffer, so requests made before
        // the wait reach the server before poll sleeps.
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            handle(event);
        }
        if (done())
            return true;
        // done() may have queued events while it waited for replies.
        if (XQLength(m_display) > 0)
            continue;
        // Rounded up, because 0.4 ms cut to 0 would end the wait before its deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        // The result of poll is not needed: after data, a timeout or a signal, the loop looks at
        // the queue and the clock again.
        pollfd readable{ConnectionNumber(m_display), POLLIN, 0};
        ::poll(&readable, 1, static_cast<int>(left.count()));
    }
}

void XConnection::handle(const XEvent& event)
{
#ifdef BIO_HARNESS_XDAMAGE
    // Extension events have numbers assigned by the server at run time, so they cannot be cases of
    // the switch below; m_damageEvent stays negative until watchDamage has asked for the base.
    if (m_damageEvent >= 0 && event.type == m_damageEvent + XDamageNotify) {
        m_damaged.push_back(Clock::now());
        return;
    }
#endif
    noteTopLevel(event);
    switch (event.type) {
    case MapNotify:
        if (event.xmap.override_redirect)
            break;
        // A window mapped again is no longer gone. Its owner is looked up afresh, since the id may
        // now belong to another client.
        m_gone.erase(event.xmap.window);
        m_owners.erase(event.xmap.window);
        // Keeps a window listed once, in the order of first mapping, which is the order
        // waitForWindow searches. Entries are not removed when a window goes; m_gone masks them
        // instead.
        if (std::find(m_mapped.begin(), m_mapped.end(), event.xmap.window) == m_mapped.end())
            m_mapped.push_back(event.xmap.window);
        break;
    case UnmapNotify:
        m_gone.insert(event.xunmap.window);
        break;
    case DestroyNotify:
        m_gone.insert(event.xdestroywindow.window);
        // Window ids of a client that has gone are handed out again.
        m_owners.erase(event.xdestroywindow.window);
        break;
    case ClientMessage:
        // A program answers a ping by sending the message back to the root with its data intact,
        // so the second value is the token that ping put there.
        if (event.xclient.window == m_root && event.xclient.message_type == atom("WM_PROTOCOLS")
            && static_cast<Atom>(event.xclient.data.l[0]) == atom("_NET_WM_PING"))
            m_pingAnswers.insert(event.xclient.data.l[1]);
        break;
    default:
        break;
    }
}

// The root's children as the server reports them to its substructure.
void XConnection::noteTopLevel(const XEvent& event)
{
    // X gives the position of the border's outer corner, so only the size grows: 200x100 at 10, 20
    // with a border of 1 becomes 202x102 at 10, 20.
    const auto outer = [](int x, int y, int width, int height, int border) {
        return Rect{x, y, width + 2 * border, height + 2 * border};
    };
    switch (event.type) {
    case CreateNotify:
        if (event.xcreatewindow.parent == m_root) {
            const XCreateWindowEvent& created = event.xcreatewindow;
            // Replaces any older record under the same id, so a reused id does not inherit places
            // from a former window.
            m_topLevels.insert_or_assign(
                created.window,
                TopLevel{outer(created.x, created.y, created.width, created.height, created.border_width), false, {}});
        }
        break;
    case ConfigureNotify:
        if (const auto found = m_topLevels.find(event.xconfigure.window);
            event.xconfigure.event == m_root && found != m_topLevels.end()) {
            const XConfigureEvent& configured = event.xconfigure;
            found->second.place = outer(configured.x, configured.y, configured.width, configured.height,
                                        configured.border_width);
            // Moves made before the mapping just update the place; the mapping then records the
            // latest one as the first entry.
            if (found->second.mapped)
                found->second.placesWhileMapped.push_back(found->second.place);
        }
        break;
    case MapNotify:
        if (const auto found = m_topLevels.find(event.xmap.window);
            event.xmap.event == m_root && found != m_topLevels.end()) {
            found->second.mapped = true;
            found->second.placesWhileMapped.push_back(found->second.place);
        }
        break;
    case UnmapNotify:
        // The history stays, so a window that is unmapped and mapped again goes on adding to the
        // same list.
        if (const auto found = m_topLevels.find(event.xunmap.window);
            event.xunmap.event == m_root && found != m_topLevels.end())
            found->second.mapped = false;
        break;
    case ReparentNotify:
        // A window that a window manager puts into its frame is no longer the root's child; the
        // frame has its own record from its creation.
        if (event.xreparent.event == m_root && event.xreparent.parent != m_root)
            m_topLevels.erase(event.xreparent.window);
        break;
    case DestroyNotify:
        if (event.xdestroywindow.event == m_root)
            m_topLevels.erase(event.xdestroywindow.window);
        break;
    default:
        break;
    }
}

std::vector<Rect> XConnection::placesWhileMapped(Window topLevel)
{
    // The sync brings in the events the server has sent so far, and the pump with a deadline of
    // now handles them without waiting. A window without a record yields an empty list.
    XSync(m_display, False);
    pumpUntil(Clock::now(), [] { return true; });
    const auto found = m_topLevels.find(topLevel);
    return found == m_topLevels.end() ? std::vector<Rect>{} : found->second.placesWhileMapped;
}

Window XConnection::waitForWindow(pid_t pid, std::chrono::milliseconds timeout,
                                  const std::function<bool(Window)>& accept)
{
    Window found = None;
    pumpUntil(Clock::now() + timeout, [&] {
        for (const Window window : m_mapped) {
            if (m_gone.contains(window))
                continue;
            // The owner is remembered, empty result included, so the lookup is not repeated on
            // every pass; a new mapping or a destruction clears it. The accept function, by
            // contrast, is asked again each time.
            auto owner = m_owners.find(window);
            if (owner == m_owners.end())
                owner = m_owners.emplace(window, processOf(m_display, window)).first;
            if (owner->second == pid && (!accept || accept(window))) {
                found = window;
                return true;
            }
        }
        return false;
    });
    return found;
}

bool XConnection::waitForViewable(Window window, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        XWindowAttributes attributes;
        // A window that is mapped inside an unmapped ancestor reports IsUnviewable, so the wait
        // goes on until the ancestors are mapped too.
        if (XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable)
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPixelPollInterval);
    }
}

bool XConnection::waitForWindowGone(Window window, std::chrono::milliseconds timeout)
{
    // Succeeds at once if the window went earlier and has not been mapped since. The test follows
    // a whole batch of events, so an unmap and a new map handled together do not count as gone.
    return pumpUntil(Clock::now() + timeout, [&] { return m_gone.contains(window); });
}

std::optional<Rgb> XConnection::pixel(Window window, int x, int y)
{
    XImage* image = XGetImage(m_display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    const Rgb colour = fromPixel(XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return colour;
}

bool XConnection::waitForFirstPaint(Window window, std::chrono::milliseconds timeout)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, window, &attributes))
        return false;
    // Samples a point 10 pixels in from the far corner, 290, 190 for a 300x200 window, and 0 on an
    // axis shorter than that. The size is read once, so a resize during the wait does not move the
    // point.
    const int x = std::max(0, attributes.width - 10);
    const int y = std::max(0, attributes.height - 10);
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const std::optional<Rgb> colour = pixel(window, x, y);
        // A pixel that could not be read says nothing about painting, so the wait goes on.
        if (colour && *colour != kUnpainted)
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPixelPollInterval);
    }
}

bool XConnection::ping(Window window, std::chrono::milliseconds timeout)
{
    // A fresh token for each ping keeps a late answer to one that timed out from satisfying the
    // next.
    const long token = ++m_lastPing;
    sendClientMessage(m_display, window, window, atom("WM_PROTOCOLS"),
                      {static_cast<long>(atom("_NET_WM_PING")), token, static_cast<long>(window)});
    return pumpUntil(Clock::now() + timeout, [&] { return m_pingAnswers.contains(token); });
}

bool XConnection::waitForStill(Window window, const Rect& area, std::chrono::milliseconds quiet,
                            std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    Image last = capture(window, area);
    // The quiet period starts after the first capture and restarts at each difference: with a
    // quiet of 100 ms, a change seen at 340 ms allows success from 440 ms on. A change undone
    // between two captures goes unseen.
    auto lastChange = Clock::now();
    for (;;) {
        if (Clock::now() - lastChange >= quiet)
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kImagePollInterval);
        Image current = capture(window, area);
        if (current != last) {
            last = std::move(current);
            lastChange = Clock::now();
        }
    }
}

bool XConnection::waitForChange(Window window, const Rect& area, const Image& before, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Compares with the caller's picture and not with the previous pass, so a change that
        // happened before this call is found on the first capture.
        if (capture(window, area) != before)
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kImagePollInterval);
    }
}

std::vector<XConnection::Frame> XConnection::recordUntilStill(Window window, const Rect& area,
                                                              std::chrono::milliseconds quiet,
                                                              std::chrono::milliseconds timeout,
                                                              const std::function<bool()>& ready)
{
    const auto deadline = Clock::now() + timeout;
    std::vector<Frame> frames;
    for (;;) {
        // Taken before the capture, so the time noted for a frame is never later than the reading
        // of its pixels.
        const auto now = Clock::now();
        Image current = capture(window, area);
        // Compared with the latest frame alone: content that goes from A to B and back to A gives
        // three frames.
        if (frames.empty() || current != frames.back().image)
            frames.push_back({now, std::move(current)});
        const Image& last = frames.back().image;
        // The area must be at least one pixel in each direction for this corner to exist. Without
        // the test, a window that nobody has drawn yet would pass as settled.
        const bool painted = last.at(last.width() - 1, last.height() - 1) != kUnpainted;
        const bool isReady = !ready || ready();
        if (painted && isReady && now - frames.back().seen >= quiet)
            return frames;
        if (now >= deadline)
            return {};
    }
}

Rect XConnection::geometry(Window window)
{
    return screenGeometry(m_display, window);
}

bool XConnection::watchDamage(Window window)
{
#ifdef BIO_HARNESS_XDAMAGE
    int error = 0;
    if (m_damageEvent < 0 && !XDamageQueryExtension(m_display, &m_damageEvent, &error))
        return false;
    // Raw rectangles: one event for every drawing, none to acknowledge. The
    // server has freed the last one if its window is gone (window ids are
    // handed out again); the error that destroying it then brings is ignored.
    if (m_damage != 0)
        XDamageDestroy(m_display, m_damage);
    m_damage = XDamageCreate(m_display, window, XDamageReportRawRectangles);
    // What was drawn before now is read now, so that it is not taken for later drawing.
    XSync(m_display, False);
    pumpUntil(Clock::now(), [] { return true; });
    // The entries are bare times without a window, so those of a window watched earlier have to go
    // as well.
    m_damaged.clear();
    return true;
#else
    (void)window;
    return false;
#endif
}

std::optional<std::chrono::steady_clock::time_point> XConnection::waitForDamage(std::chrono::steady_clock::time_point since,
                                                                      std::chrono::milliseconds timeout)
{
    std::optional<Clock::time_point> first;
    pumpUntil(Clock::now() + timeout, [&] {
        // Times are stored in order of arrival, so the first match is the earliest. A drawing
        // already recorded, or one exactly at since, counts.
        for (const Clock::time_point damaged : m_damaged) {
            if (damaged >= since) {
                first = damaged;
                return true;
            }
        }
        return false;
    });
    return first;
}

std::optional<std::chrono::steady_clock::time_point> XConnection::waitForLastDamage(
    std::chrono::steady_clock::time_point since, std::chrono::milliseconds quiet, std::chrono::milliseconds timeout)
{
    if (!waitForDamage(since, timeout))
        return std::nullopt;
    // The wait above succeeded, so m_damaged is not empty and back() is valid. Each new drawing
    // moves the end of the wait to its own time plus quiet: drawings at 0, 30 and 50 ms with a
    // quiet of 100 ms return the one at 50 once 150 is reached. The timeout limits just the wait
    // for the first drawing.
    for (;;) {
        const std::size_t seen = m_damaged.size();
        if (!pumpUntil(m_damaged.back() + quiet, [&] { return m_damaged.size() > seen; }))
            return m_damaged.back();
    }
}

bool XConnection::hasProperty(Window window, const char* name)
{
    PropertyData property;
    return readProperty(m_display, window, atom(name), property);
}

std::string XConnection::textProperty(Window window, const char* name)
{
    PropertyData property;
    // Text comes in 8-bit units; a property of 16-bit or 32-bit items, such as a list of atoms,
    // gives an empty string.
    if (!readProperty(m_display, window, atom(name), property) || property.format != 8)
        return {};
    if (property.type == atom("UTF8_STRING"))
        return std::string(reinterpret_cast<const char*>(property.data), property.count);
    if (property.type == XA_STRING)
        return latin1ToUtf8(property.data, property.count);

    // Other encodings, such as COMPOUND_TEXT, are left to Xlib's converter.
    XTextProperty text{property.data, property.type, property.format, property.count};
    char** list = nullptr;
    int count = 0;
    std::string result;
    // Negative results are errors; a positive one counts characters that could not be converted,
    // and the rest of the text is still used.
    if (Xutf8TextPropertyToTextList(m_display, &text, &list, &count) >= Success && list) {
        for (int i = 0; i < count; ++i)
            result += list[i];
        XFreeStringList(list);
    }
    return result;
}

std::vector<std::string> XConnection::stringListProperty(Window window, const char* name)
{
    PropertyData property;
    if (!readProperty(m_display, window, atom(name), property) || property.format != 8)
        return {};
    std::vector<std::string> strings;
    const std::string_view bytes(reinterpret_cast<const char*>(property.data), property.count);
    std::size_t start = 0;
    while (start < bytes.size()) {
        // A last string without its terminating zero is taken up to the end of the data. A final
        // zero adds no empty string: "a\0b\0" gives two entries, while "a\0\0b" gives three, the
        // middle one empty.
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        strings.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return strings;
}

Rgb XConnection::fromPixel(unsigned long pixel) const
{
    return Rgb{channelOf(pixel, m_masks[0]), channelOf(pixel, m_masks[1]), channelOf(pixel, m_masks[2])};
}

unsigned long XConnection::toPixel(Rgb colour) const
{
    // The masks do not overlap, so the channels combine with OR: on a 5-6-5 visual kUnpainted is
    // 0xF81F.
    return pixelOf(colour.r, m_masks[0]) | pixelOf(colour.g, m_masks[1]) | pixelOf(colour.b, m_masks[2]);
}

void XConnection::resize(Window window, int width, int height)
{
    XResizeWindow(m_display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Returns once the server has processed the request, which does not mean that the program has
    // redrawn at the new size.
    XSync(m_display, False);
}

void XConnection::setResources(const std::string& resources)
{
    // Replaces the whole database; nothing of the former contents is merged.
    XChangeProperty(m_display, m_root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
    XSync(m_display, False);
}

Image XConnection::capture(Window window, const Rect& area)
{
    XImage* const shared = sharedCapture(window, area);
    XImage* image = shared ? shared
                           : XGetImage(m_display, window, area.x, area.y, static_cast<unsigned>(area.width),
                                       static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (!image)
        throw std::runtime_error("cannot read the pixels " + std::to_string(area.width) + "x"
                                 + std::to_string(area.height) + " of window " + std::to_string(window));
    Image result(area.width, area.height);
    // The frames of a start are read back to back: take 32-bit pixels directly.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    for (int y = 0; y < area.height; ++y) {
        // Rows are stepped by bytes_per_line because they may be padded beyond the visible pixels.
        const char* row = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
        for (int x = 0; x < area.width; ++x) {
            std::uint32_t word = 0;
            if (direct)
                std::memcpy(&word, row + 4 * x, sizeof word);
            // With 24-bit colour in a 32-bit word, the spare byte lies outside all three masks and
            // drops out here.
            result.set(x, y, fromPixel(direct ? word : XGetPixel(image, x, y)));
        }
    }
    // The shared image remains with m_shared for the next capture; just the one from XGetImage
    // belongs to this call.
    if (!shared)
        XDestroyImage(image);
    return result;
}

void XConnection::focus(Window window)
{
    // The server answers with a BadMatch error if the window is not viewable, so waitForViewable
    // belongs before this.
    XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
    XSync(m_display, False);
}

void XConnection::move(Window window, int x, int y)
{
    XMoveWindow(m_display, window, x, y);
    XSync(m_display, False);
}

void XConnection::requestClose(Window window)
{
    // This is a request that the program may act on later or decline; waitForWindowGone tells
    // whether the window went.
    sendClientMessage(m_display, window, window, atom("WM_PROTOCOLS"),
                      {static_cast<long>(atom("WM_DELETE_WINDOW")), CurrentTime, 0});
}

void XConnection::mapKeysFor(const std::string& text)
{
    int minKeycode = 0;
    int maxKeycode = 0;
    XDisplayKeycodes(m_display, &minKeycode, &maxKeycode);
    int perKeycode = 0;
    KeySym* map = XGetKeyboardMapping(m_display, static_cast<KeyCode>(minKeycode), maxKeycode - minKeycode + 1,
                                      &perKeycode);
    // Moves only forward, since the copy of the keymap fetched above does not show keys assigned
    // in the loop; going back could hand out the same key twice.
    int spare = minKeycode;
    const auto isSpare = [&](int keycode) {
        const KeySym* syms = map + static_cast<std::ptrdiff_t>(keycode - minKeycode) * perKeycode;
        return std::all_of(syms, syms + perKeycode, [](KeySym sym) { return sym == NoSymbol; });
    };
    // Decodes UTF-8; every character outside the keymap gets a spare keycode.
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Strips the length bits from the lead byte, and the loop below appends 6 bits per
        // following byte: 0xE2 0x82 0xAC starts as 2 and ends as 0x20AC. A sequence cut off by the
        // end of the text stops there without reading past it.
        unsigned long codePoint = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k)
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += static_cast<std::size_t>(length);
        // Keysyms equal the code point within Latin-1 and are offset by 0x1000000 beyond it, so
        // 0x20AC becomes 0x10020AC.
        const KeySym sym = codePoint < 0x100 ? codePoint : 0x1000000 + codePoint;
        if (codePoint < 0x20 || XKeysymToKeycode(m_display, sym) != 0)
            continue;
        while (spare <= maxKeycode && !isSpare(spare))
            ++spare;
        // With no spare keycode left, the remaining characters stay unmapped and nothing is
        // reported to the caller.
        if (spare > maxKeycode)
            break;
        // Fills every column of the key with the same keysym, so the character comes out whatever
        // shift level or group is active.
        std::vector<KeySym> syms(static_cast<std::size_t>(perKeycode), sym);
        XChangeKeyboardMapping(m_display, spare, perKeycode, syms.data(), 1);
        XSync(m_display, False);
        ++spare;
    }
    XFree(map);
}

}
