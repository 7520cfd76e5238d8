#pragma once
// The controls the window is made of, apart from the form and the date picker:
// labels, images and buttons.

#include "tapplication.h"

#include <QImage>
#include <QRect>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTextLayout>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A description's text, UTF-8, as Qt's string.
QString FromUtf8(std::string_view Text);

// A label that resizes itself to its text as one line, keeping its top-left
// corner. Text is always plain: it is never read as markup. The text is
// shaped once per change: the size and every paint come from that one layout.
//
// A label shows and hides by painting its text or not, as a control without
// a window of its own does: its widget stays shown. Showing a widget under
// the pointer makes Qt ask the X server where the pointer is, a round trip
// per label that a press would wait for. A screen reader sees a hidden label
// as hidden all the same.
class TLabel : public QLabel {
public:
    explicit TLabel(QWidget* Parent);

    void SetCaption(std::string_view Caption);
    std::string Caption() const;
    bool Shown() const { return FShown; }
    void SetShown(bool Shown);
    // The control this label names, for screen readers.
    void SetFocusControl(QWidget* Control) { setBuddy(Control); }
    // Lays out and paints Text off the screen in Parent's font and colours,
    // as a label on Parent would, so that a label showing those characters
    // later finds their glyphs and shaping ready.
    static void PrepareText(const QWidget* Parent, const QString& Text);

protected:
    void changeEvent(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void FitToText();

    QTextLayout FLayout;
    bool FShown = true;
};

class TImage;

// The widget that images are drawn on. An image tells it when it is shown or
// hidden; the surface repaints what really changed once the handler that
// made the changes has returned, so an image hidden and shown again by the
// same handler costs no paint.
class TImageSurface : public QWidget {
public:
    using QWidget::QWidget;

    virtual void ImageVisibilityChanged() = 0;
};

// A picture drawn at its own size at the control's top-left corner, never
// stretched. Like a graphic control it has no window of its own: its surface
// paints it, so it never takes the focus and a screen reader never lists it
// (the bars only repeat the texts above them).
class TImage : public QObject {
public:
    // A solid 10 x 20 picture of one colour, 0xRRGGBB.
    TImage(std::uint32_t Color, TImageSurface* Surface);

    QRect geometry() const { return FGeometry; }
    void setGeometry(const QRect& Geometry);
    bool isVisible() const { return FVisible; }
    void setVisible(bool Visible);

    // Draws the picture if the image is visible; called by the surface's paint.
    void Paint(QPainter& Painter) const;
    // Draws the picture at Painter's origin whether or not the image is
    // visible, off the screen: the first paint costs more than later ones.
    void PreparePaint(QPainter& Painter) const;

private:
    TImageSurface* FSurface;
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
    // Draws off the screen the states that a click on the focused button
    // shows, held and released, so that the first click finds them drawn.
    void PrepareClickStates();

protected:
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    // The button as the style draws it in one state, kept: a click shows two
    // states, and redrawing the bevel and the caption costs more than the
    // click's result.
    struct TDrawnState {
        int State;
        bool Default;
        qreal PixelRatio;
        QImage Picture;
    };

    QStyleOptionButton StyleOption() const;
    const QImage& Drawn(const QStyleOptionButton& Option, bool Default);

    TNotifyEvent FOnClick;
    std::vector<TDrawnState> FDrawnStates;
};
