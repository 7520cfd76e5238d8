#pragma once
// Alt+F4 closes the window it is pressed in. Most X window managers take the
// key themselves, but weston and sway as usually configured pass it on to the
// program, and while the drop-down calendar holds the keyboard no window
// manager sees it: the program then closes the window itself. A key pressed
// in the calendar closes the window that the calendar belongs to. Under
// mutter on Wayland (GNOME) the chord reaches the calendar in pieces of its
// own, kept or without Alt's state (keptclosekey.h): the program tells it
// by what arrives.

#include "keptclosekey.h"

#include <QObject>

class TCloseKey : public QObject {
public:
    explicit TCloseKey(QObject* Parent);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TKeptCloseKey FKeptKeys;
};
