#pragma once
// The window's first frame already shows what its activation does (the focus
// on the first control included), and no second frame follows to correct it.
// The activation runs once per run, when the window is first exposed or first
// takes the focus, whichever comes first: before the first frame, whether or
// not the window system ever gives the window the focus (a window started
// minimised is first exposed when it is restored). On X the focus that the
// program asks for at start follows the mapping within a round trip or two:
// the first exposure is held back a moment for it (a timer), then posted again.

#include <QObject>

#include <functional>

class QWidget;

class TFirstFrameHold : public QObject {
public:
    // Window: a top-level window; Activation: what its activation runs.
    TFirstFrameHold(QWidget* Window, std::function<void()> Activation);

    // When the window takes the focus: the activation, unless it has run.
    // Later returns of the focus (another application, a message box, the
    // drop-down calendar) change nothing.
    void Activate();
    // After the window is shown: its native window exists from here on, and
    // its first exposure comes later.
    void Shown();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool HoldFirstExposure();
    void ReleaseExposure();

    QWidget* FWindow;
    std::function<void()> FActivation;
    bool FActivated = false;
    bool FExposureHeld = false;
    bool FFirstExposed = false;
};
