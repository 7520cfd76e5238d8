#pragma once
// Alt+F4 with the drop-down calendar open left the program running under
// mutter on Wayland (GNOME): the compositor keeps the key's press for its
// close binding, closes nothing while the calendar holds the keyboard, and
// passes on only the release. That release (keptclosekey.h) stands for the
// press: the calendar's window closes, as on every other desktop.

#include "keptclosekey.h"

#include <QObject>

class TKeptCloseWatch : public QObject {
public:
    explicit TKeptCloseWatch(QObject* Parent);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TKeptCloseKey FKeys;
};
