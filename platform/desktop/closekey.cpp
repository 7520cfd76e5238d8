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
    if (Event->type() != QEvent::KeyPress || !Watched->isWidgetType())
        return false;
    const auto* Key = static_cast<const QKeyEvent*>(Event);
    if (Key->key() != Qt::Key_F4 || Key->isAutoRepeat()
        || (Key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return false;
    QWidget* Window = static_cast<QWidget*>(Watched)->window();
    while (Window->windowType() == Qt::Popup && Window->parentWidget())
        Window = Window->parentWidget()->window();
    // Posted, so that the key's own delivery ends before the window goes.
    QMetaObject::invokeMethod(Window, [Window] { Window->close(); }, Qt::QueuedConnection);
    return true;
}
