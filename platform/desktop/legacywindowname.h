#pragma once
// Window managers and task bars that read only the X window name of old
// (WM_NAME) get it from Qt converted through Xlib under the user's locale:
// outside a UTF-8 locale (LANG=C, POSIX) the Russian caption arrives there as
// Latin-1 garbage. Every window of the program on X gets WM_NAME as compound
// text, readable whatever the locale of either side.

#include <QObject>
#include <QString>

#include <string>

class TLegacyWindowNames : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// Title as compound text: ASCII as it is, Latin-1 and Cyrillic in their
// ISO 8859 sets, anything else in a UTF-8 segment.
std::string CompoundText(const QString& Title);
