#pragma once
// Text that a screen reader speaks at once, wherever the focus is. Qt 6.4
// has no live regions and tells a reader of no text changing away from the
// focus (a changed name or description reaches Orca as an object, which it
// cannot speak), so results that appear in labels would go unheard.

#include <QString>

class QWidget;

// Has Text spoken as a notification of Window; nothing without a screen reader.
void Announce(QWidget* Window, const QString& Text);
