// A window built from its description: its controls created, placed, scaled,
// bound to their handlers and put in tab order; the client area that paints the images.

#include "tform.h"

#include "firstactivation.h"
#include "framewatch.h"
#include "onscreen.h"
#include "qtscaling.h"
#include "scaling.h"
#include "tcontrols.h"
#include "tdatetimepicker.h"
#include "windowfont.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <string>

namespace {

// The client area: the window's background, and the images drawn on it, its
// children as the other controls are. The painter keeps to the region Qt repaints.
class TClientArea : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter Painter(this);
        for (const QObject* Child : children()) {
            if (auto* Image = dynamic_cast<const TImage*>(Child))
                Image->Paint(Painter);
        }
    }
};

QObject* CreateControl(const TControlDescription& Row, QWidget* Parent)
{
    switch (Row.Class) {
    case ccLabel: return new TLabel(Parent);
    case ccImage: return new TImage(Row.Picture, Parent);
    case ccDateTimePicker: return TDateTimePicker::Create(Parent);
    case ccButton: return new TButton(Parent);
    }
    throw std::logic_error("unknown control class");
}

// A control's place: the description's places and sizes are for its font's
// text height, and the window scales its edges to the text height of the font
// it really draws, so that neighbours stay neighbours. A picker's height
// follows its font instead, as its frame and text need it.
QRect ScaledBounds(const TControlDescription& Row, int DescribedTextHeight, const QFont& Font)
{
    const int DrawnTextHeight = QFontMetrics(Font).height();
    const auto Scale = [&](int Value) { return MulDiv(Value, DrawnTextHeight, DescribedTextHeight); };
    const int Left = Scale(Row.Left);
    const int Top = Scale(Row.Top);
    const int Height = Row.Class == ccDateTimePicker ? TDateTimePicker::HeightForFont(Font)
                                                     : Scale(Row.Top + Row.Height) - Top;
    return {Left, Top, Scale(Row.Left + Row.Width) - Left, Height};
}

QFont ScaledFont(const TFormDescription& Description, int ScreenPixelsPerInch, qreal DevicePixelRatio)
{
    const int FontHeight = ScaledFontHeight(Description.FontHeight, Description.PixelsPerInch, ScreenPixelsPerInch);
    return WindowFont(QString::fromUtf8(Description.FontName), FontHeight, DevicePixelRatio);
}

}

int TForm::CurrentPixelsPerInch()
{
    return ScreenPixelsPerInch(QGuiApplication::primaryScreen());
}

TForm::TForm(const TFormDescription& Description, std::vector<TEventBinding> Events,
             int ScreenPixelsPerInch)
    : FClient(new TClientArea())
    , FEvents(std::move(Events))
{
    const QRect Outer = OnItsScreen(QRect(Description.Left, Description.Top, Description.Width, Description.Height));
    FFrameWatch = std::make_unique<TFrameWatch>(this, Outer);
    ConfigureWindow(Description);
    move(Outer.topLeft());
    resize(Outer.size());
    // Mapped fitted to the frame, where the window manager tells it beforehand.
    if (const QMargins Frame = RequestedFrame(this); !Frame.isNull())
        setGeometry(Outer.marginsRemoved(Frame));
    const QFont Font = ScaledFont(Description, ScreenPixelsPerInch, devicePixelRatioF());
    setFont(Font);
    ConfigureClientArea(Font);
    // Places follow the font as the design has it at this resolution: where
    // a denser screen (a Wayland output at scale 2) has it drawn in another
    // face, the window is its 1:1 self drawn larger, as every other window is.
    const QFont Measured = ScaledFont(Description, ScreenPixelsPerInch, 1);
    for (const TControlDescription& Row : Description.Controls) {
        QObject* Control = CreateControl(Row, FClient);
        Control->setObjectName(QString::fromUtf8(Row.Name));
        auto* Image = dynamic_cast<TImage*>(Control);
        const TComponent& Component = FComponents.emplace_back(
            TComponent{Row.Name, Control, Image, Image ? nullptr : qobject_cast<QWidget*>(Control)});
        PlaceControl(Component, ScaledBounds(Row, Description.TextHeight, Measured), Row.Visible);
        ConfigureControl(Control, Row);
    }
    FFirstActivation = std::make_unique<TFirstActivation>(
        this, [this, OnActivate = FindHandler(Description.OnActivate)] { CallHandler(OnActivate, this); });
    setWidget(FClient);
    setWidgetResizable(true);
    // In the window, so that its first control is the focus from the start.
    SetTabOrder(Description.Controls);
    UpdateExtent();
}

void TForm::ConfigureWindow(const TFormDescription& Description)
{
    setObjectName(QString::fromUtf8(Description.Name));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromUtf8(Description.Caption));
    if (Application)
        setWindowIconText(QString::fromStdString(Application->Title()));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
}

void TForm::ConfigureClientArea(const QFont& Font)
{
    FClient->setFont(Font);
    // The client area, which QScrollArea fills, has the button-face colour; labels are opaque in it.
    QPalette Palette = FClient->palette();
    Palette.setColor(QPalette::Window, Palette.color(QPalette::Button));
    FClient->setPalette(Palette);
    FClient->installEventFilter(this);
}

void TForm::PlaceControl(const TComponent& Component, const QRect& Bounds, bool Visible)
{
    if (Component.Image) {
        Component.Image->setGeometry(Bounds);
    } else {
        Component.Widget->setGeometry(Bounds);
        // The client area's extent follows its widgets; images tell it themselves.
        Component.Widget->installEventFilter(this);
    }
    Component.SetVisible(Visible);
}

void TForm::TComponent::SetVisible(bool Visible) const
{
    if (Image)
        Image->setVisible(Visible);
    else
        Widget->setVisible(Visible);
}

// After the control is placed: a label takes its text's size from its caption.
void TForm::ConfigureControl(QObject* Control, const TControlDescription& Row) const
{
    if (auto* Label = dynamic_cast<TLabel*>(Control))
        Label->SetCaption(Row.Caption);
    if (auto* Button = dynamic_cast<TButton*>(Control)) {
        Button->SetCaption(Row.Caption);
        if (!Row.OnClick.empty())
            Button->SetOnClick(FindHandler(Row.OnClick));
    }
    if (auto* Picker = dynamic_cast<TDateTimePicker*>(Control)) {
        Picker->SetInitialValue(Row.Date);
        Picker->SetParseInput(Row.ParseInput);
    }
}

// Tab moves through the widgets by their tab order; the first one has the
// focus. A widget without a tab order never takes the focus.
void TForm::SetTabOrder(std::span<const TControlDescription> Controls)
{
    std::vector<std::pair<int, QWidget*>> TabStops;
    for (std::size_t I = 0; I < Controls.size(); ++I) {
        QWidget* Widget = FComponents[I].Widget;
        if (!Widget)
            continue;
        if (Controls[I].TabOrder >= 0)
            TabStops.emplace_back(Controls[I].TabOrder, Widget);
        else
            Widget->setFocusPolicy(Qt::NoFocus);
    }
    // Equal tab orders keep the description's order, not the widgets' addresses.
    std::ranges::stable_sort(TabStops, {}, &std::pair<int, QWidget*>::first);
    for (std::size_t I = 1; I < TabStops.size(); ++I)
        setTabOrder(TabStops[I - 1].second, TabStops[I].second);
    if (!TabStops.empty())
        TabStops.front().second->setFocus();
}

TForm::~TForm() = default;

TNotifyEvent TForm::FindHandler(std::string_view Name) const
{
    if (Name.empty())
        return {};
    const auto Found = std::ranges::find(FEvents, Name, &TEventBinding::Name);
    if (Found == FEvents.end())
        throw std::logic_error("no handler " + std::string(Name));
    return Found->Handler;
}

QObject* TForm::FindComponent(std::string_view Name) const
{
    const auto Found = std::ranges::find(FComponents, Name, &TComponent::Name);
    return Found == FComponents.end() ? nullptr : Found->Object;
}

void TForm::SetControlVisible(std::string_view Name, bool Visible)
{
    const auto Found = std::ranges::find(FComponents, Name, &TComponent::Name);
    if (Found == FComponents.end())
        throw std::logic_error("no control " + std::string(Name));
    Found->SetVisible(Visible);
}

bool TForm::event(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::WindowActivate:
        FFirstActivation->Activate();
        break;
    case QEvent::Show:
        FFirstActivation->Shown();
        FFrameWatch->Fit();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        FFrameWatch->Fit();
        break;
    case QEvent::LocaleChange:
        if (Application)
            Application->SettingsChanged();
        break;
    default:
        break;
    }
    return QScrollArea::event(Event);
}

void TForm::closeEvent(QCloseEvent*)
{
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

void TForm::changeEvent(QEvent* Event)
{
    QScrollArea::changeEvent(Event);
    if (Event->type() == QEvent::WindowStateChange)
        FFrameWatch->StateChanged();
}

bool TForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FClient) {
        // However many controls changed, Qt delivers one layout request.
        if (Event->type() == QEvent::LayoutRequest)
            UpdateExtent();
    } else {
        switch (Event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Resize:
        case QEvent::Move:
            QCoreApplication::postEvent(FClient, new QEvent(QEvent::LayoutRequest));
            break;
        default:
            break;
        }
    }
    return QScrollArea::eventFilter(Watched, Event);
}

void TForm::UpdateExtent()
{
    // Qt knows the extent of the widgets shown; the images are the form's own.
    QRect Extent = FClient->childrenRect();
    for (const TComponent& Component : FComponents) {
        if (Component.Image && Component.Image->isVisible())
            Extent |= Component.Image->geometry();
    }
    FClient->setMinimumSize(Extent.right() + 1, Extent.bottom() + 1);
}
