#pragma once
// Alt+F4 that the compositor kept: mutter on Wayland takes the press of its
// close binding's F4 also while the drop-down calendar holds the keyboard,
// then closes nothing, and passes on the rest: Alt's press and release and
// F4's release. The program tells it by what arrives: the release of an F4
// whose press never came, with Alt down at some moment since the last
// release of F4 and since the last other key pressed without Alt. mutter 48
// passes the chord on instead, as Alt's press, then Alt's state cleared,
// then F4's press: an F4 pressed while Alt's press has come and not its
// release is Alt+F4 there too.

enum TChordKey { ckAlt, ckF4, ckOther };

class TKeptCloseKey {
public:
    // Takes each key event in the order it arrives; AltHeld: whether Alt is
    // down as the event reports it. True when the event ends an Alt+F4 that
    // never arrived as one: F4's release whose press the program never got,
    // or F4's press while Alt is down but reported up.
    bool Take(TChordKey Key, bool Pressed, bool AltHeld) noexcept;
    // The keyboard went to another window: an Alt held there is not held here.
    void KeyboardLeft() noexcept;

private:
    bool FAltSeen = false; // Alt down since the last F4 release or other key pressed without it
    bool FAltDown = false; // Alt's press arrived, and not yet its release
    bool FF4Down = false;  // an F4 press arrived, and not yet its release
};
