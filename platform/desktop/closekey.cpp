// Alt+F4 watched for the whole application and turned into the close of its window.

#include "closekey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TCloseKey::TCloseKey(QObject* Parent)
    : QObject(Parent)
{
    qApp->installEventFilter(this);
}

bool TCloseKey::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::FocusOut && Watched->isWindowType())
        FKeptKeys.KeyboardLeft();
    if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::KeyRelease)
        return false;
    const auto* Key = static_cast<const QKeyEvent*>(Event);
    // Each key event reaches its window first and then its widgets, each
    // through this filter: taken at the window, it counts once.
    if (Watched->isWindowType()) {
        const TChordKey Chord = Key->key() == Qt::Key_Alt ? ckAlt : Key->key() == Qt::Key_F4 ? ckF4 : ckOther;
        const bool AltHeld = Key->modifiers() & Qt::AltModifier;
        QWidget* Popup = QApplication::activePopupWidget();
        if (!FKeptKeys.Take(Chord, Event->type() == QEvent::KeyPress, AltHeld) || !Popup)
            return false;
        // Alt+F4's press, as it never came, given to the calendar.
        QKeyEvent Press(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
        QCoreApplication::sendEvent(Popup, &Press);
        return true;
    }
    if (Event->type() != QEvent::KeyPress || !Watched->isWidgetType() || Key->key() != Qt::Key_F4
        || Key->isAutoRepeat() || (Key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return false;
    QWidget* Window = static_cast<QWidget*>(Watched)->window();
    while (Window->windowType() == Qt::Popup && Window->parentWidget())
        Window = Window->parentWidget()->window();
    // Posted, so that the key's own delivery ends before the window goes.
    QMetaObject::invokeMethod(Window, [Window] { Window->close(); }, Qt::QueuedConnection);
    return true;
}
