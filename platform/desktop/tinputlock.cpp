// A window's client area refused every input while a box is open, keeping its look.

#include "tinputlock.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QPixmap>

#include <utility>

namespace {

// Paints the area as it was when the lock began, whatever its controls now
// draw. Beyond the picture (the window grown meanwhile) is only background.
class TFrozenLook : public QGraphicsEffect {
public:
    TFrozenLook(QPixmap Picture, QBrush Background)
        : FPicture(std::move(Picture))
        , FBackground(std::move(Background))
    {
    }

protected:
    void draw(QPainter* Painter) override
    {
        Painter->fillRect(boundingRect(), FBackground);
        Painter->drawPixmap(0, 0, FPicture);
    }

private:
    QPixmap FPicture;
    QBrush FBackground;
};

}

TInputLock::TInputLock(QWidget* Client)
    : FClient(Client)
{
    if (!Client)
        return;
    // Disabling takes the focus away anyway; taking it first shows the
    // controls as they look in a window that has lost the focus.
    QWidget* Focused = Client->window()->focusWidget();
    if (Focused && Client->isAncestorOf(Focused)) {
        FFocused = Focused;
        Focused->clearFocus();
    }
    Client->setGraphicsEffect(new TFrozenLook(Client->grab(), Client->palette().brush(Client->backgroundRole())));
    Client->setEnabled(false);
}

TInputLock::~TInputLock()
{
    if (FClient) {
        FClient->setEnabled(true);
        FClient->setGraphicsEffect(nullptr);
    }
    if (FFocused)
        FFocused->setFocus(Qt::OtherFocusReason);
}
