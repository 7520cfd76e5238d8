// The activation before the first frame, and the first exposure held on X.

#include "firstframehold.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <utility>

namespace {

// How long the first exposure waits for the focus that the program asked for.
constexpr std::chrono::milliseconds FocusWait{40};

}

TFirstFrameHold::TFirstFrameHold(QWidget* Window, std::function<void()> Activation)
    : FWindow(Window)
    , FActivation(std::move(Activation))
{
}

void TFirstFrameHold::Activate()
{
    if (FActivated)
        return;
    FActivated = true;
    FActivation();
    ReleaseExposure();
}

void TFirstFrameHold::Shown()
{
    if (!FFirstExposed && FWindow->windowHandle())
        FWindow->windowHandle()->installEventFilter(this);
}

// Whether the exposure is held back.
bool TFirstFrameHold::HoldFirstExposure()
{
    if (FExposureHeld)
        return true;
    if (!FActivated && QGuiApplication::platformName() == QLatin1String("xcb")) {
        FExposureHeld = true;
        QTimer::singleShot(FocusWait, this, [this] { Activate(); });
        return true;
    }
    Activate();
    FFirstExposed = true;
    FWindow->windowHandle()->removeEventFilter(this);
    return false;
}

void TFirstFrameHold::ReleaseExposure()
{
    if (!FExposureHeld)
        return;
    FExposureHeld = false;
    FFirstExposed = true;
    QWindow* const Native = FWindow->windowHandle();
    Native->removeEventFilter(this);
    // Posted: the activation gives the focus to a control only after it has
    // told the window.
    QCoreApplication::postEvent(Native, new QExposeEvent(QRect(QPoint(), Native->size())));
}

bool TFirstFrameHold::eventFilter(QObject* Watched, QEvent* Event)
{
    QWindow* const Native = FWindow->windowHandle();
    return Watched == Native && Event->type() == QEvent::Expose && Native->isExposed() && HoldFirstExposure();
}
