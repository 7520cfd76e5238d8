#pragma once

#include "tapplication.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <cstdint>
#include <string>
#include <string_view>

// A label that resizes itself to its text as one line, keeping its top-left
// corner. Text is always plain: it is never read as markup.
class TLabel : public QLabel {
public:
    explicit TLabel(QWidget* Parent);

    void SetCaption(std::string_view Caption);
    std::string Caption() const;

protected:
    void changeEvent(QEvent* Event) override;

private:
    void FitToText();
};

// A picture drawn at its own size at the control's top-left corner, never
// stretched. It never takes the focus.
class TImage : public QWidget {
public:
    // A solid 10 x 20 picture of one colour, 0xRRGGBB.
    TImage(std::uint32_t Color, QWidget* Parent);

    const QImage& Picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QImage FPicture;
};

// A push button that Enter and Space press only while it has the focus, drawn
// as the default button while it has it. No button is the window's default
// or cancel button, so Esc presses nothing.
class TButton : public QPushButton {
public:
    explicit TButton(QWidget* Parent);

    void SetCaption(std::string_view Caption);
    void SetOnClick(TNotifyEvent Handler) { FOnClick = std::move(Handler); }

protected:
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    TNotifyEvent FOnClick;
};
