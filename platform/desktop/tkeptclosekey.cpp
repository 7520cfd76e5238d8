// Every key event, once, as its window receives it; the kept press given to the open calendar.

#include "tkeptclosekey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TKeptCloseWatch::TKeptCloseWatch(QObject* Parent)
    : QObject(Parent)
{
    qApp->installEventFilter(this);
}

bool TKeptCloseWatch::eventFilter(QObject* Watched, QEvent* Event)
{
    // Each key event reaches its window first and then its widgets, each
    // through this filter: taken at the window, it counts once.
    if ((Event->type() != QEvent::KeyPress && Event->type() != QEvent::KeyRelease) || !Watched->isWindowType())
        return false;
    const auto* Key = static_cast<const QKeyEvent*>(Event);
    const TChordKey Chord = Key->key() == Qt::Key_Alt ? ckAlt : Key->key() == Qt::Key_F4 ? ckF4 : ckOther;
    const bool Kept = FKeys.Take(Chord, Event->type() == QEvent::KeyPress, Key->modifiers() & Qt::AltModifier);
    QWidget* Popup = QApplication::activePopupWidget();
    if (!Kept || !Popup)
        return false;
    // The press that never came, given to the calendar as if it had: Alt+F4
    // there closes the calendar's window (tclosekey.h).
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    QCoreApplication::sendEvent(Popup, &Press);
    return true;
}
