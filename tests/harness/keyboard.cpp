/*
 * Sends key events to an X display through the XTEST extension. Each call opens its own
 * connection, turns key names such as "ctrl+a" into keycodes, sends the presses or releases and
 * closes the connection again. The server, not the connection, holds the state of the keys, so
 * what keyDown presses stays down until keyUp releases it.
 */
#include "keyboard.h"

#include "xlib_support.h"

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <map>

namespace e2e {

namespace {

// A connection of its own that sends key events as a keyboard would.
class Keyboard {
public:
    explicit Keyboard(const std::string& displayName)
        : m_display(openDisplay(displayName))
    {
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        // The destructor does not run for a constructor that throws, so the display is closed by
        // hand.
        if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
            XCloseDisplay(m_display);
            throw std::runtime_error("the X display " + displayName + " has no XTEST extension");
        }
    }
    ~Keyboard()
    {
        // Waits until the server has processed the events sent so far before the connection goes.
        XSync(m_display, False);
        XCloseDisplay(m_display);
    }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // The keycodes of a key's names, in the order named.
    std::vector<KeyCode> codes(const std::string& key) const
    {
        static const std::map<std::string, std::string> kModifiers{
            {"alt", "Alt_L"}, {"ctrl", "Control_L"}, {"shift", "Shift_L"}, {"super", "Super_L"}};
        std::vector<KeyCode> result;
        // For "ctrl+a" the first round takes characters 0 to 3 and the second starts at 5. An
        // empty part, as in "ctrl+" or an empty string, names no key and throws.
        for (std::size_t start = 0; start <= key.size();) {
            const std::size_t end = std::min(key.find('+', start), key.size());
            std::string name = key.substr(start, end - start);
            if (const auto modifier = kModifiers.find(name); modifier != kModifiers.end())
                name = modifier->second;
            const KeySym sym = XStringToKeysym(name.c_str());
            // Gives only the key that carries the symbol, without the shift it may need, so a
            // capital A has to be asked for as "shift+a".
            const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(m_display, sym);
            if (code == 0)
                throw std::runtime_error("no key for \"" + name + "\" in \"" + key + "\"");
            result.push_back(code);
            start = end + 1;
        }
        return result;
    }

    // CurrentTime is 0, which XTEST reads here as no delay.
    void press(KeyCode code) { XTestFakeKeyEvent(m_display, code, True, CurrentTime); }
    void release(KeyCode code) { XTestFakeKeyEvent(m_display, code, False, CurrentTime); }

private:
    Display* m_display;
};

}

void pressKeys(const std::string& display, const std::vector<std::string>& keys)
{
    Keyboard keyboard(display);
    for (const std::string& key : keys) {
        // All names are resolved before the first press, so an unknown one throws without leaving
        // part of its combination held down.
        const std::vector<KeyCode> codes = keyboard.codes(key);
        for (const KeyCode code : codes)
            keyboard.press(code);
        // Released in reverse, so modifiers named first are held around the key: Control_L down, a
        // down, a up, Control_L up.
        for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            keyboard.release(*code);
    }
}

void keyDown(const std::string& display, const std::string& key)
{
    Keyboard keyboard(display);
    for (const KeyCode code : keyboard.codes(key))
        keyboard.press(code);
}

// Takes the same string as keyDown and releases its keys last to first.
void keyUp(const std::string& display, const std::string& key)
{
    Keyboard keyboard(display);
    const std::vector<KeyCode> codes = keyboard.codes(key);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        keyboard.release(*code);
}

}
