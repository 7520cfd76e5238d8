#pragma once
// Keys pressed as a person presses them, through XTEST: the keys named and no
// other. xdotool adds to a key the modifiers of the first entry of its key
// type that gives the key's level, and a keymap may list a modifier that
// changes nothing for the first level (xkeyboard-config does so for Alt on
// the function keys), which turns its F4 into Alt+F4. Each call returns once
// the X server has taken the events in, and throws std::runtime_error when the
// display has no XTEST or no key for a name.

#include <string>
#include <vector>

namespace e2e {

// Presses and releases each key in turn. A key is an X keysym name ("Return",
// "F2") or names joined by "+" ("alt+F4", "ctrl+v"), pressed in that order
// and released in the reverse one; alt, ctrl, shift and super are the left
// one of those keys.
void pressKeys(const std::string& display, const std::vector<std::string>& keys);
// Presses a key (named as above) and leaves it down, as while a person holds it.
void keyDown(const std::string& display, const std::string& key);
// Releases a key that keyDown pressed.
void keyUp(const std::string& display, const std::string& key);

}
