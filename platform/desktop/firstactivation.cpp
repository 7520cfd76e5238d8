// The activation at the first focus or before the first frame.

#include "firstactivation.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

TFirstActivation::TFirstActivation(QWidget* Window, std::function<void()> Activation)
    : FWindow(Window)
    , FActivation(std::move(Activation))
{
}

void TFirstActivation::Activate()
{
    if (FActivated)
        return;
    FActivated = true;
    FActivation();
}

void TFirstActivation::Shown()
{
    if (!FActivated && FWindow->windowHandle())
        FWindow->windowHandle()->installEventFilter(this);
}

bool TFirstActivation::eventFilter(QObject* Watched, QEvent* Event)
{
    // Before Qt paints for the exposure.
    if (Watched == FWindow->windowHandle() && Event->type() == QEvent::Expose && FWindow->windowHandle()->isExposed())
        Activate();
    return false;
}
