// The controls the window is made of: labels, images and buttons.

#include "tcontrols.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <qdrawutil.h>
#include <QStyleOptionButton>
#include <QStylePainter>

TLabel::TLabel(QWidget* Parent)
    : QLabel(Parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
    FitToText();
}

void TLabel::SetCaption(std::string_view Caption)
{
    setText(QString::fromUtf8(Caption));
    FitToText();
}

void TLabel::changeEvent(QEvent* Event)
{
    QLabel::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        FitToText();
}

void TLabel::FitToText()
{
    // An empty label still measures one blank.
    const QFontMetrics Metrics(font());
    resize(Metrics.horizontalAdvance(text().isEmpty() ? QStringLiteral(" ") : text()), Metrics.height());
}

TImage::TImage(std::uint32_t Color, QWidget* Surface)
    : QObject(Surface)
    , FSurface(Surface)
    , FPicture(10, 20, QImage::Format_RGB32)
{
    FPicture.fill(QColor::fromRgb(static_cast<QRgb>(Color)));
}

void TImage::setGeometry(const QRect& Geometry)
{
    const QRect Old = FGeometry;
    FGeometry = Geometry;
    FSurface->update(Old.united(Geometry));
    // The form recounts the extent of its visible controls from this.
    QCoreApplication::postEvent(FSurface, new QEvent(QEvent::LayoutRequest));
}

void TImage::setVisible(bool Visible)
{
    if (Visible == FVisible)
        return;
    FVisible = Visible;
    FSurface->update(FGeometry);
    QCoreApplication::postEvent(FSurface, new QEvent(QEvent::LayoutRequest));
}

void TImage::Paint(QPainter& Painter) const
{
    if (FVisible)
        Painter.drawImage(FGeometry.topLeft(), FPicture, QRect(QPoint(), FGeometry.size()) & FPicture.rect());
}

TButton::TButton(QWidget* Parent)
    : QPushButton(Parent)
{
    setAutoDefault(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, [this] {
        // A press that did not come with the focus (a screen reader's action)
        // takes it first, as a click does, so that a date still being typed
        // is committed and the handler reads what the field shows.
        if (!hasFocus() && window()->isActiveWindow())
            setFocus(Qt::OtherFocusReason);
        // Qt has drawn the button released: it shows so before the handler's work.
        CallHandler(FOnClick, this);
    });
}

void TButton::SetCaption(std::string_view Caption)
{
    setText(QString::fromUtf8(Caption));
}

void TButton::focusInEvent(QFocusEvent* Event)
{
    setDefault(true);
    QPushButton::focusInEvent(Event);
}

void TButton::focusOutEvent(QFocusEvent* Event)
{
    setDefault(false);
    QPushButton::focusOutEvent(Event);
}

void TButton::paintEvent(QPaintEvent*)
{
    QStyleOptionButton Option;
    initStyleOption(&Option);
    // Qt insets the bevel of every button that may become the default, and
    // draws the default frame one pixel short of the right and bottom edges.
    // The bevel fills the rectangle; the default button lines it with its
    // dark frame and has its bevel inside.
    Option.features &= ~(QStyleOptionButton::AutoDefaultButton | QStyleOptionButton::DefaultButton);
    QStylePainter Painter(this);
    if (isDefault()) {
        qDrawPlainRect(&Painter, rect(), palette().color(QPalette::Shadow));
        Option.rect = rect().adjusted(1, 1, -1, -1);
    }
    Painter.drawControl(QStyle::CE_PushButton, Option);
}
