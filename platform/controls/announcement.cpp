// A notification that a screen reader speaks as it appears: an empty widget
// of no size, named by the text, shown afresh for each announcement.

#include "announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

const QString AnnouncerName = QStringLiteral("Announcement");

QAccessibleInterface* NotificationInterface(const QString&, QObject* Object)
{
    auto* Widget = qobject_cast<QWidget*>(Object);
    if (Widget && Widget->objectName() == AnnouncerName)
        return new QAccessibleWidget(Widget, QAccessible::Notification);
    return nullptr;
}

}

void Announce(QWidget* Window, const QString& Text)
{
    if (!QAccessible::isActive())
        return;
    auto* Announcer = Window->findChild<QWidget*>(AnnouncerName, Qt::FindDirectChildrenOnly);
    if (!Announcer) {
        [[maybe_unused]] static const bool Installed = (QAccessible::installFactory(NotificationInterface), true);
        Announcer = new QWidget(Window);
        Announcer->setObjectName(AnnouncerName);
        Announcer->setGeometry(0, 0, 0, 0);
        Announcer->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // A reader speaks a notification when it comes to be shown.
    Announcer->hide();
    Announcer->setAccessibleName(Text);
    Announcer->show();
}
