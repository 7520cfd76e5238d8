#pragma once
// One Xlib connection to the test display: finds the program's windows as they
// are mapped, reads their properties and pixels, and sends them the messages a
// window manager would.
//
// Until its program draws, a Qt window shows what lay beneath it: Qt gives its
// windows no background. The connection paints the root in a colour that no
// window of the program uses, so "not painted yet" can be told from content.

#include "image.h"

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

struct _XDisplay;
struct _XImage;
union _XEvent;

namespace e2e {

// An X window id (XID). Xlib's own header stays out of the tests: its macros
// (None, Bool, Status) break other headers.
using WindowId = unsigned long;
inline constexpr WindowId kNoWindow = 0;

class XConnection {
public:
    // What a window shows before its program has drawn into it.
    static constexpr Rgb kUnpainted{255, 0, 255};

    // Connects and starts watching the root for windows being mapped, so this
    // must exist before the program is started. Throws when it cannot connect.
    explicit XConnection(const std::string& displayName);
    ~XConnection();

    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    // The first top-level window that process pid has mapped since the connection
    // began, is still mapped, is not an override-redirect popup and that accept
    // (if given) takes; kNoWindow if there is none within timeout.
    WindowId waitForWindow(pid_t pid, std::chrono::milliseconds timeout,
                           const std::function<bool(WindowId)>& accept = {});
    // Whether window and all its ancestors are mapped within timeout, as a
    // window manager's frame is some time after it took the window on.
    bool waitForViewable(WindowId window, std::chrono::milliseconds timeout);
    // Whether window has been unmapped or destroyed within timeout.
    bool waitForWindowGone(WindowId window, std::chrono::milliseconds timeout);
    // Whether window's content has been drawn within timeout: a pixel near its
    // bottom-right corner no longer shows kUnpainted.
    bool waitForFirstPaint(WindowId window, std::chrono::milliseconds timeout);
    // Sends _NET_WM_PING and waits for the answer: the program has read every
    // event that reached it before. Whether it answered within timeout.
    bool ping(WindowId window, std::chrono::milliseconds timeout);
    // Whether area (window-relative) has stopped changing: it showed the same
    // pixels for quiet, within timeout.
    bool waitForStill(WindowId window, const Rect& area, std::chrono::milliseconds quiet,
                      std::chrono::milliseconds timeout);
    // Whether area differs from before within timeout.
    bool waitForChange(WindowId window, const Rect& area, const Image& before, std::chrono::milliseconds timeout);

    // One picture of an area as it was seen, and when it was first seen.
    struct Frame {
        std::chrono::steady_clock::time_point seen;
        Image image;
    };
    // Every distinct picture that area showed, read as fast as the server
    // answers, from now until it has been painted (no pixel of kUnpainted at
    // its bottom-right corner) and unchanged for quiet; empty if that does not
    // happen within timeout. ready, if given, is asked on every pass and must
    // hold as well. The last frame is the settled one.
    std::vector<Frame> recordUntilStill(WindowId window, const Rect& area, std::chrono::milliseconds quiet,
                                        std::chrono::milliseconds timeout, const std::function<bool()>& ready = {});
    // Notes every drawing into window from now on as the server reports it
    // (DAMAGE), each at the moment its event arrives, forgetting earlier
    // ones. Whether the server can.
    bool watchDamage(WindowId window);
    // When the first drawing into the watched window after since was
    // reported; nullopt if none is within timeout.
    std::optional<std::chrono::steady_clock::time_point> waitForDamage(std::chrono::steady_clock::time_point since,
                                                                      std::chrono::milliseconds timeout);
    // When the last drawing into the watched window after since was reported,
    // once none has followed it for quiet; nullopt if none comes within timeout.
    std::optional<std::chrono::steady_clock::time_point> waitForLastDamage(std::chrono::steady_clock::time_point since,
                                                                          std::chrono::milliseconds quiet,
                                                                          std::chrono::milliseconds timeout);
    // Whether window has the property name, of any type.
    bool hasProperty(WindowId window, const char* name);
    // Every place and size, border included, that a child of the root (a
    // window manager's frame) had while it was mapped since the connection
    // began: the one at its mapping, then one at each change, as the server
    // reported them in order.
    std::vector<Rect> placesWhileMapped(WindowId topLevel);

    // The client area in root coordinates.
    Rect geometry(WindowId window);
    // A text property (WM_NAME, _NET_WM_NAME, ...) as UTF-8; empty if unset.
    std::string textProperty(WindowId window, const char* name);
    // The strings of a list property such as WM_CLASS.
    std::vector<std::string> stringListProperty(WindowId window, const char* name);

    // The pixels of area, in window coordinates. Throws if they cannot be read
    // (the window is gone or the area is not on the screen).
    Image capture(WindowId window, const Rect& area);

    // Gives window the keyboard focus, as a window manager would on a click;
    // kNoWindow: no window has it, as when the user works in another program.
    void focus(WindowId window);
    // Gives window another size, as a window manager would when the user drags its border.
    void resize(WindowId window, int width, int height);
    // Sets the screen's resource database as xrdb stores it, e.g. "Xft.dpi:\t120\n".
    void setResources(const std::string& resources);
    // Moves window's top-left corner to root coordinates x, y, as a window
    // manager does when the user drags it by its caption bar.
    void move(WindowId window, int x, int y);
    // Asks window to close, as a window manager's close button does (WM_DELETE_WINDOW).
    void requestClose(WindowId window);
    // Gives every character of text (UTF-8) that the keyboard lacks a key of its
    // own, so that xdotool types it without changing the keymap between keys:
    // a client that reads the keymap late would take such a key for another.
    void mapKeysFor(const std::string& text);

    // The atom of name, created if the server lacks it.
    unsigned long atom(const char* name);
    // The Xlib connection and its root window, for a layer that reads what
    // this class does not (WindowManagerView). Its events stay this class's.
    _XDisplay* xlib() const { return m_display; }
    WindowId root() const { return m_root; }

private:
    using Clock = std::chrono::steady_clock;

    // Handles events until done() holds or deadline passes; whether done() held.
    bool pumpUntil(Clock::time_point deadline, const std::function<bool()>& done);
    void handle(const _XEvent& event);
    void noteTopLevel(const _XEvent& event);
    std::optional<Rgb> pixel(WindowId window, int x, int y);
    // The pixels of area read into shared memory (MIT-SHM), which spares the
    // copy through the socket; nullptr where the server cannot do that.
    _XImage* sharedCapture(WindowId window, const Rect& area);
    void releaseShared();

    // Pixels of the screen's TrueColor visual, any depth, as 8-bit RGB and back.
    Rgb fromPixel(unsigned long pixel) const;
    unsigned long toPixel(Rgb colour) const;

    _XDisplay* m_display = nullptr;
    WindowId m_root = 0;
    std::array<unsigned long, 3> m_masks{}; // red, green, blue
    std::vector<WindowId> m_mapped;
    std::set<WindowId> m_gone;
    std::map<WindowId, std::optional<pid_t>> m_owners;
    struct TopLevel {
        Rect place;
        bool mapped = false;
        std::vector<Rect> placesWhileMapped;
    };
    std::map<WindowId, TopLevel> m_topLevels;
    std::set<long> m_pingAnswers;
    long m_lastPing = 0;
    int m_damageEvent = -1;
    unsigned long m_damage = 0;
    std::vector<Clock::time_point> m_damaged;
    struct SharedImage;
    bool m_sharedMemory = false;
    std::unique_ptr<SharedImage> m_shared;
};

}
