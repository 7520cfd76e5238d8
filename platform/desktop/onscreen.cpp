// The screen a place is on, and the place moved onto it.

#include "onscreen.h"

#include "screenplace.h"

#include <QGuiApplication>
#include <QScreen>

QRect OnItsScreen(const QRect& Outer)
{
    const QScreen* Screen = QGuiApplication::primaryScreen();
    long long Overlap = 0;
    for (const QScreen* Candidate : QGuiApplication::screens()) {
        const QRect Shared = Candidate->geometry().intersected(Outer);
        const long long Area = static_cast<long long>(Shared.width()) * Shared.height();
        if (Area > Overlap) {
            Screen = Candidate;
            Overlap = Area;
        }
    }
    if (!Screen)
        return Outer;
    const QRect Bounds = Screen->geometry();
    const TScreenRect Moved = MovedOntoScreen({Outer.x(), Outer.y(), Outer.width(), Outer.height()},
                                              {Bounds.x(), Bounds.y(), Bounds.width(), Bounds.height()});
    return {Moved.Left, Moved.Top, Moved.Width, Moved.Height};
}
