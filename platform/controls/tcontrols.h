#pragma once
// The controls the window is made of, apart from the form and the date picker:
// labels, images and buttons.

#include "tapplication.h"

#include <QImage>
#include <QRect>
#include <QLabel>
#include <QPushButton>

#include <cstdint>
#include <string_view>

// A label that resizes itself to its text as one line, keeping its top-left
// corner. Text is always plain: it is never read as markup.
class TLabel : public QLabel {
public:
    explicit TLabel(QWidget* Parent);

    void SetCaption(std::string_view Caption);

protected:
    void changeEvent(QEvent* Event) override;

private:
    void FitToText();
};

// A picture drawn at its own size at the control's top-left corner, never
// stretched. Like a graphic control it has no window of its own: the widget
// it lies on (its surface) paints it, so it never takes the focus and a
// screen reader never lists it (the bars only repeat the texts above them).
class TImage : public QObject {
public:
    // A solid 10 x 20 picture of one colour, 0xRRGGBB.
    TImage(std::uint32_t Color, QWidget* Surface);

    QRect geometry() const { return FGeometry; }
    void setGeometry(const QRect& Geometry);
    bool isVisible() const { return FVisible; }
    void setVisible(bool Visible);

    // Draws the picture if the image is visible; called by the surface's paint.
    void Paint(QPainter& Painter) const;

private:
    QWidget* FSurface;
    QImage FPicture;
    QRect FGeometry;
    bool FVisible = true;
};

// A push button that Enter and Space press only while it has the focus, drawn
// as the default button while it has it. No button is the window's default
// or cancel button, so Esc presses nothing. Its bevel fills its rectangle;
// only as the default button does it draw its dark frame inside it.
class TButton : public QPushButton {
public:
    explicit TButton(QWidget* Parent);

    void SetCaption(std::string_view Caption);
    void SetOnClick(TNotifyEvent Handler) { FOnClick = std::move(Handler); }

protected:
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    TNotifyEvent FOnClick;
};
