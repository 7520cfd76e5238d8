#pragma once
// Alt+F4 closes the window it is pressed in. Most X window managers take the
// key themselves, but weston and sway as usually configured pass it on to the
// program, and while the drop-down calendar holds the keyboard no window
// manager sees it: the program then closes the window itself. A key pressed
// in the calendar closes the window that the calendar belongs to. Under
// mutter on Wayland (GNOME) the compositor keeps the key's press for its
// close binding even while the calendar holds the keyboard, closes nothing,
// and passes on only the release: that release (keptclosekey.h) stands for
// the press. mutter 48 passes the chord on to the calendar as Alt's press,
// then Alt's state cleared, then F4: an F4 that comes while Alt's press has
// come and not its release is Alt+F4 there too.

#include "keptclosekey.h"

#include <QObject>

class TCloseKey : public QObject {
public:
    explicit TCloseKey(QObject* Parent);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TKeptCloseKey FKeptKeys;
    bool FAltDown = false;
};
