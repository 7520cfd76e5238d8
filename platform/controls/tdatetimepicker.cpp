// The date picker: the field's editing from its model, the calendar that
// drops down, and the free text under regional settings.

#include "tdatetimepicker.h"

#include "regional.h"
#include "tapplication.h"
#include "typeddate.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QStyleOptionComboBox>

#include <map>
#include <stdexcept>

namespace {

const QDate FirstDate(FirstYear, 1, 1);
const QDate LastDate(LastYear, 12, 31);

TCalendarDate ToCalendarDate(QDate Date)
{
    return {Date.year(), Date.month(), Date.day()};
}

QDate ToQDate(TCalendarDate Date)
{
    return QDate(Date.Year, Date.Month, Date.Day);
}

// Digits of any script are typed as the ASCII digit of their value.
bool TypeInto(TDateField& Field, char32_t C)
{
    return Field.Character(QChar::isDigit(C) ? static_cast<char32_t>(U'0' + QChar::digitValue(C)) : C);
}

// Text read as the keys typed into a fresh field would be: the date they
// fill, with nothing after it or a time of day; none where they fill none.
std::optional<TCalendarDate> TypedAsKeys(const QString& Text, const TDateFieldFormat& Format, int ThisYear)
{
    TDateField Field(Format, {2000, 1, 1}, ThisYear);
    const std::u32string Characters = Text.toStdU32String();
    std::size_t Taken = 0;
    while (Taken < Characters.size() && TypeInto(Field, Characters[Taken]))
        ++Taken;
    const auto Time = StrToDateTime(EncodeUtf8(std::u32string_view(Characters).substr(Taken)),
                                    LocaleFormatSettings(), ThisYear);
    if (Taken < Characters.size() && !(Time && Time->Date == TCalendarDate{1899, 12, 30}))
        return std::nullopt;
    return Field.TypedDate();
}

// Free text read under the user's regional settings, with the field's own
// month names, or else as the same keys typed into the field. Throws the
// conversion's error when it is none or lies outside the field's range.
TCalendarDate ConvertTyped(const QString& Text, const TDateFieldFormat& Format)
{
    const std::string Typed = Text.toStdString();
    const TFormatSettings Settings = LocaleFormatSettings();
    const int ThisYear = QDate::currentDate().year();
    auto Result = StrToDateTime(Typed, Settings, ThisYear);
    if (!Result)
        Result = StrToDateTime(MonthNamesAsNumbers(Typed, Format), Settings, ThisYear);
    if (Result && ToQDate(Result->Date) >= FirstDate && ToQDate(Result->Date) <= LastDate)
        return Result->Date;
    if (const auto Keys = TypedAsKeys(Text, Format, ThisYear); Keys && !Result)
        return *Keys;
    throw std::invalid_argument(InvalidDateTimeMessage(Typed));
}

// The place in UTF-16 code units of a place in code points of Text.
int Utf16Index(const std::u32string& Text, int CodePoints)
{
    return static_cast<int>(QString::fromStdU32String(Text.substr(0, static_cast<std::size_t>(CodePoints))).size());
}

// Text that a screen reader reads: Qt's own reading finds its characters,
// words and lines. Its one run of attributes spans it all: Qt's line edit
// gives runs that hold no character, and a reader then reads its line one
// character short.
class TReadText : public QAccessibleTextInterface {
public:
    virtual QString Text() const = 0;

    void selection(int, int* Start, int* End) const override { *Start = *End = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int Start, int End) const override { return Text().mid(Start, End - Start); }
    int characterCount() const override { return static_cast<int>(Text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* Start, int* End) const override
    {
        *Start = 0;
        *End = characterCount();
        return {};
    }
};

// The free text, named as its field, read whole as it takes the focus.
class TFreeTextInterface : public QAccessibleWidget, public TReadText {
public:
    explicit TFreeTextInterface(QLineEdit* Entry)
        : QAccessibleWidget(Entry, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        if (Type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(Type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State State = QAccessibleWidget::state();
        State.editable = State.selectableText = true;
        return State;
    }
    QString Text() const override { return Entry()->text(); }
    void selection(int Index, int* Start, int* End) const override
    {
        const bool Has = Index == 0 && Entry()->hasSelectedText();
        *Start = Has ? Entry()->selectionStart() : 0;
        *End = Has ? Entry()->selectionEnd() : 0;
    }
    int selectionCount() const override { return Entry()->hasSelectedText() ? 1 : 0; }
    int cursorPosition() const override { return Entry()->cursorPosition(); }

private:
    QLineEdit* Entry() const { return static_cast<QLineEdit*>(widget()); }
};

// A day of the drop-down calendar: named by its number, as it is drawn, and
// read out as the date in full with its weekday, "17 января 2027, воскресенье".
class TDayInterface : public QAccessibleInterface, public TReadText {
public:
    TDayInterface(QAbstractItemView* View, QDate Day)
        : FView(View)
        , FDay(Day)
        , FText(QLocale().toString(Day, QStringLiteral("d MMMM yyyy, dddd")))
    {
    }

    bool isValid() const override { return FView; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FView ? FView->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FView); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    using TReadText::text;
    QString text(QAccessible::Text Kind) const override
    {
        return Kind == QAccessible::Name ? QString::number(FDay.day()) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!IsCurrent())
            return {};
        const QRect Cell = FView->visualRect(FView->currentIndex());
        return {FView->viewport()->mapToGlobal(Cell.topLeft()), Cell.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State State;
        State.focusable = State.selectable = true;
        State.focused = State.selected = IsCurrent() && FView->hasFocus();
        State.invisible = !IsCurrent();
        return State;
    }
    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        return Type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
    }

    QString Text() const override { return FText; }

private:
    bool IsCurrent() const
    {
        const auto* Calendar = FView ? qobject_cast<const QCalendarWidget*>(FView->parent()) : nullptr;
        return Calendar && Calendar->isVisible() && Calendar->selectedDate() == FDay;
    }

    QPointer<QAbstractItemView> FView;
    QDate FDay;
    QString FText;
};

// The calendar's table as a reader sees it: the day it stands on is its one
// cell, whichever of Qt's cells an event names, so that a step is heard as
// the day reached rather than as a column and a number.
class TCalendarInterface : public QAccessibleWidget {
public:
    TCalendarInterface(QAbstractItemView* View, QCalendarWidget* Calendar)
        : QAccessibleWidget(View, QAccessible::Table)
        , FCalendar(Calendar)
    {
    }
    ~TCalendarInterface() override
    {
        for (const auto& [Day, Id] : FDays)
            QAccessible::deleteAccessibleInterface(Id);
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int) const override { return Day(); }
    int indexOfChild(const QAccessibleInterface* Child) const override { return Child && Child == Day() ? 0 : -1; }
    QAccessibleInterface* focusChild() const override { return widget()->hasFocus() ? Day() : nullptr; }

private:
    // One object per day, so that a reader hears each step as a new one.
    QAccessibleInterface* Day() const
    {
        const QDate Date = FCalendar->selectedDate();
        QAccessible::Id& Id = FDays[Date.toJulianDay()];
        if (!Id)
            Id = QAccessible::registerAccessibleInterface(
                new TDayInterface(static_cast<QAbstractItemView*>(widget()), Date));
        return QAccessible::accessibleInterface(Id);
    }

    QCalendarWidget* FCalendar;
    mutable std::map<qint64, QAccessible::Id> FDays;
};

QAccessibleInterface* PickerPartInterface(const QString&, QObject* Object)
{
    auto* Entry = qobject_cast<QLineEdit*>(Object);
    auto* Picker = Entry ? dynamic_cast<TDateTimePicker*>(Entry->parent()) : nullptr;
    if (Picker && Entry != Picker->lineEdit())
        return new TFreeTextInterface(Entry);
    auto* View = qobject_cast<QAbstractItemView*>(Object);
    auto* Calendar = View ? qobject_cast<QCalendarWidget*>(View->parent()) : nullptr;
    return Calendar ? new TCalendarInterface(View, Calendar) : nullptr;
}

}

TDateTimePicker* TDateTimePicker::Create(QWidget* Parent)
{
    static const bool Installed = (QAccessible::installFactory(PickerPartInterface), true);
    static_cast<void>(Installed);
    return new TDateTimePicker(Parent);
}

TDateTimePicker::TDateTimePicker(QWidget* Parent)
    : QDateEdit(Parent)
    , FField(LocaleDateFieldFormat(), {1899, 12, 30}, QDate::currentDate().year())
{
    // Qt's date editor reaches no further back than the year 100.
    setDateRange(FirstDate, LastDate);
    setCalendarPopup(true);
    setDisplayFormat(QString::fromStdString(FField.Format().Pattern()));
    setFocusPolicy(Qt::StrongFocus);
    // Qt's accessible spin box reads its number and range from these
    // properties, which a date editor lacks. The number is the day's, so that
    // it changes with each date: a reader speaks a new value only when its
    // number differs from the last one it spoke.
    setProperty("minimum", static_cast<double>(FirstDate.toJulianDay()));
    setProperty("maximum", static_cast<double>(LastDate.toJulianDay()));
    setProperty("stepSize", 1.0);
    setProperty("value", static_cast<double>(date().toJulianDay()));
    // The one date is Qt's: a day picked in the calendar, a date set or committed.
    connect(this, &QDateEdit::dateChanged, this, [this](QDate Date) {
        FField.Hold(ToCalendarDate(Date));
        setProperty("value", static_cast<double>(Date.toJulianDay()));
        ShowField();
        QAccessibleValueChangeEvent Value(this, property("value"));
        QAccessible::updateAccessibility(&Value);
    });
    // The editor only shows the text: no caret, no text dropped into it, no
    // menu of its own (the field's opens in its place).
    lineEdit()->setReadOnly(true);
    lineEdit()->setAcceptDrops(false);
    lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    lineEdit()->installEventFilter(this);
}

int TDateTimePicker::HeightForFont(const QFont& Font)
{
    return 8 + QFontMetrics(Font).height();
}

TDateTime TDateTimePicker::Date() const
{
    return EncodeDateTime(ToCalendarDate(date()), FMsOfDay);
}

void TDateTimePicker::SetInitialValue(TDateTime Value)
{
    FMsOfDay = DecodeDateTime(Value).MsOfDay;
    SetDate(Value);
}

void TDateTimePicker::SetDate(TDateTime Value)
{
    Take(DecodeDateTime(Value).Date);
}

// Date becomes the picker's date and is shown, whatever was typed.
void TDateTimePicker::Take(TCalendarDate Date)
{
    FField.Hold(Date);
    setDate(ToQDate(Date));
    ShowField();
}

void TDateTimePicker::Commit()
{
    if (FField.IsEditing())
        Take(FField.Commit());
}

// The field's text with its selected part, as the editor shows it. Qt's
// handling of the editor's text never sees it.
void TDateTimePicker::ShowField()
{
    QLineEdit* Editor = lineEdit();
    const std::u32string Text = FField.Text();
    const QString Shown = QString::fromStdU32String(Text);
    // The part stays selected while another window has the focus, and shows
    // before the window first takes it: the first frame is already the
    // window as it settles.
    const bool Selected = !FTextEntry && window()->focusWidget() == this && (hasFocus() || !isActiveWindow());
    const int Start = Selected ? Utf16Index(Text, FField.SelectionStart()) : 0;
    const int End = Selected ? Utf16Index(Text, FField.SelectionStart() + FField.SelectionLength()) : 0;
    {
        const QSignalBlocker Blocker(Editor);
        if (Editor->text() != Shown)
            Editor->setText(Shown);
        if (Selected)
            Editor->setSelection(Start, End - Start);
        else
            Editor->deselect();
    }
    // The screen reader hears of the part selected, which the editor's own
    // selection does not tell it (Qt gives the editor of a spin box no
    // accessible object of its own).
    if (!QAccessible::isActive())
        return;
    if (Selected && (Start != FAnnouncedSelection.first || End != FAnnouncedSelection.second)) {
        FAnnouncedSelection = {Start, End};
        QAccessibleTextSelectionEvent Selection(this, Start, End);
        Selection.setCursorPosition(End);
        QAccessible::updateAccessibility(&Selection);
    } else if (!Selected) {
        FAnnouncedSelection = {-1, -1};
    }
}

void TDateTimePicker::showEvent(QShowEvent* Event)
{
    QDateEdit::showEvent(Event);
    ShowField();
}

// Qt writes the held date back into the editor on a change of style,
// palette or enabled state; what was typed stays on show.
void TDateTimePicker::changeEvent(QEvent* Event)
{
    QDateEdit::changeEvent(Event);
    ShowField();
}

// Tab and Shift+Tab leave the field as any other, with the date typed:
// Qt would step through its sections here, and on a display without a
// window manager the window may not hear of its focus leaving.
bool TDateTimePicker::focusNextPrevChild(bool Next)
{
    Commit();
    return QWidget::focusNextPrevChild(Next);
}

// Characters typed, one by one; the first one that the field does not take
// opens the free text, with what was typed into the field in front of it.
void TDateTimePicker::TypeText(const QString& Text)
{
    const std::u32string Characters = Text.toStdU32String();
    for (std::size_t I = 0; I < Characters.size(); ++I) {
        if (TypeInto(FField, Characters[I]) || !FParseInput)
            continue;
        OpenTextEntry(QString::fromStdU32String(FField.Typed() + Characters.substr(I)), false);
        return;
    }
    ShowField();
}

void TDateTimePicker::Copy()
{
    QGuiApplication::clipboard()->setText(lineEdit()->text());
}

// The target field opens the free text with what was pasted; the birth
// field takes a date pasted as the same keys typed, if they make a whole one.
void TDateTimePicker::Paste(QClipboard::Mode Mode)
{
    const QString Text = QGuiApplication::clipboard()->text(Mode).trimmed();
    if (Text.isEmpty())
        return;
    if (FParseInput) {
        Commit();
        OpenTextEntry(Text, false);
        return;
    }
    TDateField Pasted(FField.Format(), FField.Held(), QDate::currentDate().year());
    for (const char32_t C : Text.toStdU32String())
        TypeInto(Pasted, C);
    if (!Pasted.IsWhole())
        return;
    FField = Pasted;
    ShowField();
}

void TDateTimePicker::keyPressEvent(QKeyEvent* Event)
{
    // Keys that the open free-text field leaves (F4, Up, Down) do nothing:
    // they are not for the date behind it.
    if (FTextEntry) {
        Event->accept();
        return;
    }
    const Qt::KeyboardModifiers Modifiers = Event->modifiers() & ~Qt::KeypadModifier;
    const bool Plain = !(Modifiers & (Qt::AltModifier | Qt::MetaModifier));
    if ((Event->key() == Qt::Key_F4 && Modifiers == Qt::NoModifier)
        || (Event->key() == Qt::Key_Down && Modifiers == Qt::AltModifier)) {
        DropDown();
        return;
    }
    if (FParseInput && Event->key() == Qt::Key_F2 && Modifiers == Qt::NoModifier) {
        Commit();
        OpenTextEntry(lineEdit()->text(), true);
        return;
    }
    if (Event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    if (Event->matches(QKeySequence::Paste)) {
        Paste(QClipboard::Clipboard);
        return;
    }
    switch (Plain ? Event->key() : 0) {
    case Qt::Key_Left: FField.Left(); break;
    case Qt::Key_Right: FField.Right(); break;
    case Qt::Key_Home: FField.Home(); break;
    case Qt::Key_End: FField.End(); break;
    case Qt::Key_Backspace: FField.Backspace(); break;
    case Qt::Key_Delete: FField.Delete(); break;
    case Qt::Key_Up: stepBy(1); return;
    case Qt::Key_Down: stepBy(-1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter takes the date typed and presses nothing.
        Commit();
        Event->ignore();
        return;
    default: {
        const QString Text = Event->text();
        const bool Printable = !Text.isEmpty() && Text.at(0).isPrint()
            && !(Modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (!Printable) {
            Event->ignore();
            return;
        }
        TypeText(Text);
        return;
    }
    }
    ShowField();
}

// Text composed by an input method is typed as keys are.
void TDateTimePicker::inputMethodEvent(QInputMethodEvent* Event)
{
    if (!FTextEntry && !Event->commitString().isEmpty())
        TypeText(Event->commitString());
    Event->accept();
}

void TDateTimePicker::stepBy(int Steps)
{
    if (Steps != 0)
        Take(FField.Step(Steps));
}

QAbstractSpinBox::StepEnabled TDateTimePicker::stepEnabled() const
{
    return StepUpEnabled | StepDownEnabled;
}

// The editor's text is the field's: Qt's own reading of it would bend a
// part typed to the date held, or a day to its month.
QValidator::State TDateTimePicker::validate(QString&, int&) const
{
    return QValidator::Acceptable;
}

void TDateTimePicker::fixup(QString&) const {}

void TDateTimePicker::focusInEvent(QFocusEvent* Event)
{
    QDateEdit::focusInEvent(Event);
    if (Event->reason() == Qt::PopupFocusReason) {
        // Back from the calendar: the day taken back by Esc is set before a
        // screen reader hears of the focus here, and the part being edited
        // shows again.
        if (FCalendarCancelled) {
            FCalendarCancelled = false;
            setDate(FDateBeforeCalendar);
        }
        ShowField();
        return;
    }
    // A year typed with two digits lies around the year of this entry.
    if (!FField.IsEditing()) {
        const int Part = FField.Selected();
        FField = TDateField(FField.Format(), FField.Held(), QDate::currentDate().year());
        FField.Select(Part);
    }
    // The keyboard comes into the first part, whichever way it comes; a
    // click selects its own part once it is pressed.
    if (Event->reason() == Qt::TabFocusReason || Event->reason() == Qt::BacktabFocusReason
        || Event->reason() == Qt::ShortcutFocusReason)
        FField.Home();
    ShowField();
}

void TDateTimePicker::focusOutEvent(QFocusEvent* Event)
{
    // Leaving the field commits what was typed, so that the field shows the
    // date that the window will read; the calendar commits before it drops down.
    if (Event->reason() != Qt::PopupFocusReason)
        Commit();
    QDateEdit::focusOutEvent(Event);
    ShowField();
}

void TDateTimePicker::wheelEvent(QWheelEvent* Event)
{
    // The wheel over a field that is not being edited belongs to the window.
    if (!hasFocus() || FTextEntry) {
        Event->ignore();
        return;
    }
    FWheelTurn += Event->angleDelta().y();
    const int Steps = FWheelTurn / QWheelEvent::DefaultDeltasPerStep;
    FWheelTurn %= QWheelEvent::DefaultDeltasPerStep;
    stepBy(Steps);
    Event->accept();
}

// Copy and Paste, as in any field; the menu opens once the click is done.
void TDateTimePicker::contextMenuEvent(QContextMenuEvent* Event)
{
    Event->accept();
    if (FTextEntry)
        return;
    auto* Menu = new QMenu(this);
    Menu->setAttribute(Qt::WA_DeleteOnClose);
    Menu->addAction(QStringLiteral("Копировать"), this, [this] { Copy(); });
    Menu->addAction(QStringLiteral("Вставить"), this, [this] { Paste(QClipboard::Clipboard); })
        ->setEnabled(!QGuiApplication::clipboard()->text().trimmed().isEmpty());
    Menu->popup(Event->globalPos());
}

void TDateTimePicker::SelectPartAt(const QPoint& Position)
{
    const std::u32string Text = FField.Text();
    const int Index = lineEdit()->cursorPositionAt(Position);
    int CodePoints = 0;
    while (CodePoints < static_cast<int>(Text.size()) && Utf16Index(Text, CodePoints + 1) <= Index)
        ++CodePoints;
    FField.Select(FField.PartAt(CodePoints));
    ShowField();
}

QRect TDateTimePicker::ArrowButton() const
{
    QStyleOptionComboBox Option;
    Option.initFrom(this);
    Option.editable = true;
    Option.subControls = QStyle::SC_All;
    return style()->subControlRect(QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxArrow, this);
}

// The calendar opens on the date typed so far, below the field or, where the
// screen ends, above it.
void TDateTimePicker::DropDown()
{
    Commit();
    QCalendarWidget* Calendar = calendarWidget();
    Calendar->setSelectedDate(date());
    QWidget* Popup = Calendar->window();
    if (!FCalendarView) {
        Popup->installEventFilter(this);
        FCalendarView = Calendar->findChild<QAbstractItemView*>();
        if (FCalendarView)
            FCalendarView->installEventFilter(this);
    }
    const QSize Size = Popup->sizeHint();
    QPoint At = mapToGlobal(QPoint(0, height()));
    if (const QScreen* Screen = screen()) {
        const QRect Area = Screen->availableGeometry();
        if (At.y() + Size.height() > Area.bottom())
            At.setY(mapToGlobal(QPoint(0, 0)).y() - Size.height());
        At.setX(std::clamp(At.x(), Area.left(), std::max(Area.left(), Area.right() - Size.width())));
    }
    Popup->move(At);
    Popup->show();
}

// A press on the arrow drops the calendar down; anywhere else on the field,
// its frame too, it selects the part nearest to it and changes nothing.
void TDateTimePicker::mousePressEvent(QMouseEvent* Event)
{
    Event->accept();
    if (Event->button() != Qt::LeftButton)
        return;
    if (ArrowButton().contains(Event->position().toPoint()))
        DropDown();
    else
        SelectPartAt(lineEdit()->mapFrom(this, Event->position().toPoint()));
}

void TDateTimePicker::mouseMoveEvent(QMouseEvent* Event)
{
    Event->accept();
}

void TDateTimePicker::mouseReleaseEvent(QMouseEvent* Event)
{
    Event->accept();
}

void TDateTimePicker::OpenTextEntry(const QString& Text, bool SelectAll)
{
    if (FTextEntry)
        return;
    FTextEntry = new QLineEdit(Text, this);
    FTextEntry->setFrame(false);
    FTextEntry->setGeometry(lineEdit()->geometry());
    // A screen reader names the text field as it names the date field, and
    // reads its text as it takes the focus, selected or not: a selection made
    // before would be heard before the field.
    if (const QAccessibleInterface* Field = QAccessible::queryAccessibleInterface(this))
        FTextEntry->setAccessibleName(Field->text(QAccessible::Name));
    FTextEntry->installEventFilter(this);
    FTextEntry->show();
    FTextEntry->setFocus(Qt::OtherFocusReason);
    if (SelectAll)
        FTextEntry->selectAll();
}

bool TDateTimePicker::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == lineEdit() && EditorEvent(Event))
        return true;
    if (FTextEntry && Watched == FTextEntry && TextEntryEvent(Event))
        return true;
    if (FCalendarView && (Watched == FCalendarView || Watched == FCalendarView->window()))
        CalendarEvent(Watched, Event);
    // Qt would open a date editor of its own on a digit in the calendar,
    // with today's month and year in it; digits there choose nothing.
    if (Watched == FCalendarView && Event->type() == QEvent::KeyPress) {
        const QString Text = static_cast<QKeyEvent*>(Event)->text();
        return !Text.isEmpty() && Text.at(0).isDigit();
    }
    return QDateEdit::eventFilter(Watched, Event);
}

// The arrows in the calendar move the date at once; Esc takes back every
// move made since it dropped down (see focusInEvent). Qt's table tells a
// screen reader that its current day has the focus at each change of the
// date, shown or not: while it is closed it says nothing, and the field is
// read at each step instead.
void TDateTimePicker::CalendarEvent(QObject* Watched, QEvent* Event)
{
    QItemSelectionModel* Days = FCalendarView->selectionModel();
    switch (Event->type()) {
    case QEvent::Show:
        if (Watched != FCalendarView && Days) {
            FDateBeforeCalendar = date();
            FCalendarCancelled = false;
            Days->blockSignals(false);
        }
        break;
    case QEvent::Hide:
        if (Watched != FCalendarView && Days)
            Days->blockSignals(true);
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(Event)->matches(QKeySequence::Cancel))
            FCalendarCancelled = true;
        break;
    case QEvent::FocusIn:
        // A screen reader hears of the table taking the focus only after
        // this; name the day it stands on once that is done.
        if (Watched == FCalendarView)
            QMetaObject::invokeMethod(this, [this] { ReportCalendarDay(); }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
}

void TDateTimePicker::ReportCalendarDay()
{
    if (!QAccessible::isActive() || !FCalendarView || !FCalendarView->hasFocus())
        return;
    QAccessibleEvent Focus(FCalendarView, QAccessible::Focus);
    Focus.setChild(0);
    QAccessible::updateAccessibility(&Focus);
}

bool TDateTimePicker::EditorEvent(QEvent* Event)
{
    // A press selects the part under the pointer, whole; the editor never
    // places a caret or drags a selection.
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* Mouse = static_cast<QMouseEvent*>(Event);
        if (Mouse->button() == Qt::LeftButton)
            SelectPartAt(Mouse->position().toPoint());
        // The middle button pastes the text selected elsewhere, as in any field on X.
        else if (Mouse->button() == Qt::MiddleButton && Event->type() == QEvent::MouseButtonPress
                 && QGuiApplication::clipboard()->supportsSelection()) {
            setFocus(Qt::MouseFocusReason);
            Paste(QClipboard::Selection);
        }
        return true;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return true;
    default:
        return false;
    }
}

bool TDateTimePicker::TextEntryEvent(QEvent* Event)
{
    if (Event->type() == QEvent::FocusOut) {
        const auto* Focus = static_cast<QFocusEvent*>(Event);
        // Leaving the field ends the entry; a menu or another application
        // taking the focus for a while does not.
        if (Focus->reason() != Qt::PopupFocusReason && Focus->reason() != Qt::ActiveWindowFocusReason)
            CloseTextEntry(true);
        return false;
    }
    if (Event->type() != QEvent::KeyPress)
        return false;
    const auto* Key = static_cast<QKeyEvent*>(Event);
    switch (Key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        CloseTextEntry(true);
        return true;
    case Qt::Key_Escape:
        CloseTextEntry(false);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const bool Next = Key->key() == Qt::Key_Tab && !(Key->modifiers() & Qt::ShiftModifier);
        CloseTextEntry(true);
        if (!FTextEntry && hasFocus())
            focusNextPrevChild(Next);
        return true;
    }
    default:
        return false;
    }
}

void TDateTimePicker::CloseTextEntry(bool Convert)
{
    if (!FTextEntry)
        return;
    const QString Text = FTextEntry->text();
    QLineEdit* Entry = FTextEntry;
    FTextEntry = nullptr;
    const bool HadFocus = Entry->hasFocus();
    Entry->removeEventFilter(this);
    Entry->hide();
    Entry->deleteLater();
    if (HadFocus)
        setFocus(Qt::OtherFocusReason);
    // A text that is no date is the conversion's error, which the
    // application shows; the date stays as it was.
    if (Convert)
        CallHandler([this, &Text](TObject*) { Take(ConvertTyped(Text, FField.Format())); }, this);
}
