#pragma once
// The window's activation runs once per run, when the window first takes the
// focus or is first exposed, whichever comes first: its first frame already
// shows what the activation does, whether or not the window system ever gives
// it the focus (a window started minimised is first exposed when restored;
// a Wayland compositor may never focus it), and whether the focus comes
// before or after the first exposure (on X it follows the mapping).

#include <QObject>

#include <functional>

class QWidget;

class TFirstActivation : public QObject {
public:
    // Window: a top-level window; Activation: what its activation runs.
    TFirstActivation(QWidget* Window, std::function<void()> Activation);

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
    QWidget* FWindow;
    std::function<void()> FActivation;
    bool FActivated = false;
};
