// The controls the window is made of: labels, images and buttons.

#include "tcontrols.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <qdrawutil.h>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <limits>

QString FromUtf8(std::string_view Text)
{
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

namespace {

// What a screen reader reads of a label: its text, the control it names, and
// whether it is shown, which its widget's visibility does not tell.
class TLabelAccessible : public QAccessibleWidget {
public:
    explicit TLabelAccessible(TLabel* Label)
        : QAccessibleWidget(Label, QAccessible::StaticText)
        , FLabel(Label)
    {
    }

    QString text(QAccessible::Text Kind) const override
    {
        if (Kind != QAccessible::Name)
            return QAccessibleWidget::text(Kind);
        const QString Name = FLabel->accessibleName();
        return Name.isEmpty() ? FLabel->text() : Name;
    }

    QAccessible::State state() const override
    {
        QAccessible::State State = QAccessibleWidget::state();
        if (!FLabel->Shown())
            State.invisible = true;
        return State;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation Match) const override
    {
        auto Relations = QAccessibleWidget::relations(Match);
        if (Match & QAccessible::Labelled) {
            if (QAccessibleInterface* Named = QAccessible::queryAccessibleInterface(FLabel->buddy()))
                Relations.append({Named, QAccessible::Labelled});
        }
        return Relations;
    }

private:
    TLabel* FLabel;
};

QAccessibleInterface* LabelAccessible(const QString& ClassName, QObject* Object)
{
    // A TLabel has no meta-object of its own: it goes by its base's name.
    if (ClassName != QLatin1String("QLabel"))
        return nullptr;
    auto* Label = dynamic_cast<TLabel*>(Object);
    return Label ? new TLabelAccessible(Label) : nullptr;
}

}

TLabel::TLabel(QWidget* Parent)
    : QLabel(Parent)
{
    // Factories installed later are asked first: this one before Qt's own.
    static const bool FactoryInstalled = (QAccessible::installFactory(LabelAccessible), true);
    (void)FactoryInstalled;
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(false);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    setContentsMargins(0, 0, 0, 0);
    setIndent(0);
    setMargin(0);
    FitToText();
}

void TLabel::SetCaption(std::string_view Caption)
{
    const QString Text = FromUtf8(Caption);
    // The same text again changes no pixel.
    if (Text == text())
        return;
    setText(Text);
    FitToText();
}

void TLabel::SetShown(bool Shown)
{
    if (Shown == FShown)
        return;
    FShown = Shown;
    // Hidden, the area beneath shows through and takes the pointer.
    setAutoFillBackground(Shown);
    setAttribute(Qt::WA_TransparentForMouseEvents, !Shown);
    update();
    // The form recounts the extent of its visible controls from this.
    if (parentWidget())
        QCoreApplication::postEvent(parentWidget(), new QEvent(QEvent::LayoutRequest));
    // A window not yet shown has no screen reader to tell.
    if (window()->isVisible() && QAccessible::isActive()) {
        QAccessibleEvent Event(this, Shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&Event);
    }
}

std::string TLabel::Caption() const
{
    return text().toStdString();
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
    FLayout.setText(text().isEmpty() ? QStringLiteral(" ") : text());
    FLayout.setFont(font());
    FLayout.setCacheEnabled(true);
    FLayout.beginLayout();
    QTextLine Line = FLayout.createLine();
    Line.setLineWidth(std::numeric_limits<int>::max() / 256);
    Line.setPosition(QPointF(0, 0));
    FLayout.endLayout();
    resize(qRound(Line.horizontalAdvance()), QFontMetrics(font()).height());
}

void TLabel::PrepareText(const QWidget* Parent, const QString& Text)
{
    // Laid out in Parent's font from the start: the application's default
    // font is never drawn and would cost its file's pages.
    QWidget Holder;
    Holder.setFont(Parent->font());
    Holder.setPalette(Parent->palette());
    TLabel Sample(&Holder);
    Sample.setText(Text);
    Sample.FitToText();
    // Painted as a widget, as on the screen: glyphs are kept per kind of target.
    QImage Target(Sample.size(), QImage::Format_RGB32);
    Sample.render(&Target);
}

void TLabel::paintEvent(QPaintEvent* Event)
{
    if (!FShown)
        return;
    // Qt's own label draws a disabled text etched, and an "&" as a mnemonic.
    if (!isEnabled() || text().contains(QLatin1Char('&'))) {
        QLabel::paintEvent(Event);
        return;
    }
    if (text().isEmpty())
        return;
    QPainter Painter(this);
    Painter.setPen(palette().color(foregroundRole()));
    FLayout.draw(&Painter, QPointF(0, 0));
}

TImage::TImage(std::uint32_t Color, TImageSurface* Surface)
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
    FSurface->ImageVisibilityChanged();
}

void TImage::Paint(QPainter& Painter) const
{
    if (FVisible)
        Painter.drawImage(FGeometry.topLeft(), FPicture, QRect(QPoint(), FGeometry.size()) & FPicture.rect());
}

void TImage::PreparePaint(QPainter& Painter) const
{
    Painter.drawImage(QPoint(), FPicture, QRect(QPoint(), FGeometry.size()) & FPicture.rect());
}

TButton::TButton(QWidget* Parent)
    : QPushButton(Parent)
{
    setAutoDefault(true);
    setDefault(false);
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
    setText(FromUtf8(Caption));
    FDrawnStates.clear();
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

// A change of font, palette, style or activation may change any state's pixels.
void TButton::changeEvent(QEvent* Event)
{
    FDrawnStates.clear();
    QPushButton::changeEvent(Event);
}

void TButton::resizeEvent(QResizeEvent* Event)
{
    FDrawnStates.clear();
    QPushButton::resizeEvent(Event);
}

QStyleOptionButton TButton::StyleOption() const
{
    QStyleOptionButton Option;
    initStyleOption(&Option);
    // Qt insets the bevel of every button that may become the default, and
    // draws the default frame one pixel short of the right and bottom edges.
    // The bevel fills the rectangle; the default button lines it with its
    // dark frame and has its bevel inside.
    Option.features &= ~(QStyleOptionButton::AutoDefaultButton | QStyleOptionButton::DefaultButton);
    return Option;
}

const QImage& TButton::Drawn(const QStyleOptionButton& Option, bool Default)
{
    const int State = static_cast<int>(Option.state);
    const qreal PixelRatio = devicePixelRatioF();
    for (const TDrawnState& Kept : FDrawnStates) {
        if (Kept.State == State && Kept.Default == Default && Kept.PixelRatio == PixelRatio)
            return Kept.Picture;
    }
    // A handful of states are ever shown; anything past them starts afresh.
    if (FDrawnStates.size() >= 8)
        FDrawnStates.clear();
    QImage Picture((QSizeF(size()) * PixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    Picture.setDevicePixelRatio(PixelRatio);
    Picture.fill(Qt::transparent);
    {
        // The pen, background and font that a paint on the widget starts with.
        QStylePainter Painter(&Picture, this);
        Painter.setPen(QPen(palette().brush(foregroundRole()), 1));
        Painter.setBackground(palette().brush(backgroundRole()));
        Painter.setFont(font());
        QStyleOptionButton Bevel = Option;
        if (Default) {
            qDrawPlainRect(&Painter, rect(), palette().color(QPalette::Shadow));
            Bevel.rect = rect().adjusted(1, 1, -1, -1);
        }
        Painter.drawControl(QStyle::CE_PushButton, Bevel);
    }
    FDrawnStates.push_back({State, Default, PixelRatio, std::move(Picture)});
    return FDrawnStates.back().Picture;
}

void TButton::PrepareClickStates()
{
    QStyleOptionButton Option = StyleOption();
    Option.state |= QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Active;
    Option.state &= ~(QStyle::State_Sunken | QStyle::State_Raised);
    for (const QStyle::State Pressed : {QStyle::State_Sunken, QStyle::State_Raised}) {
        QStyleOptionButton Shown = Option;
        Shown.state |= Pressed;
        Drawn(Shown, true);
    }
}

void TButton::paintEvent(QPaintEvent*)
{
    const QImage& Picture = Drawn(StyleOption(), isDefault());
    QPainter Painter(this);
    Painter.drawImage(QPoint(), Picture);
}
