#pragma once
// Refuses every input to a window's client area while it lives: the mouse,
// the keys and a screen reader's actions, which a modal box alone does not
// stop. The area is disabled, but it keeps the look it had, as an owner
// window under a message box does; afterwards the focus is where it was.

#include <QPointer>
#include <QWidget>

class TInputLock {
public:
    explicit TInputLock(QWidget* Client);
    ~TInputLock();

    TInputLock(const TInputLock&) = delete;
    TInputLock& operator=(const TInputLock&) = delete;

private:
    QPointer<QWidget> FClient;
    QPointer<QWidget> FFocused;
};
