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
#include <QStyleOptionComboBox>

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

// Text read as a typed date under the user's regional settings, the field's
// own month names included; a null date when it is none or lies outside the
// field's range.
QDate ConvertTyped(const std::string& Text, const TDateFieldFormat& Format)
{
    const TFormatSettings Settings = LocaleFormatSettings();
    const int ThisYear = QDate::currentDate().year();
    auto Result = StrToDateTime(Text, Settings, ThisYear);
    if (!Result)
        Result = StrToDateTime(MonthNamesAsNumbers(Text, Format), Settings, ThisYear);
    const QDate Converted = Result ? ToQDate(Result->Date) : QDate();
    return Converted >= FirstDate && Converted <= LastDate ? Converted : QDate();
}

// Digits of any script are typed as the ASCII digit of their value.
bool TypeInto(TDateField& Field, char32_t C)
{
    return Field.Character(QChar::isDigit(C) ? static_cast<char32_t>(U'0' + QChar::digitValue(C)) : C);
}

// The place in UTF-16 code units of a place in code points of Text.
int Utf16Index(const std::u32string& Text, int CodePoints)
{
    int Index = 0;
    for (int I = 0; I < CodePoints && I < static_cast<int>(Text.size()); ++I)
        Index += Text[static_cast<std::size_t>(I)] > 0xFFFF ? 2 : 1;
    return Index;
}

// The field as a screen reader sees it: a spin button whose value is a
// number that changes with each date, as Orca speaks a new value only when
// that number differs from the last one it spoke (Qt's own gives every date
// as 0), and whose text is the editor's, selection included (Qt gives the
// editor of a spin box no interface of its own).
class TPickerInterface : public QAccessibleWidget, public QAccessibleValueInterface, public QAccessibleTextInterface {
public:
    explicit TPickerInterface(TDateTimePicker* Picker)
        : QAccessibleWidget(Picker, QAccessible::SpinBox)
    {
    }

    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        if (Type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (Type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(Type);
    }

    // The editor is the field itself, not a part of it; the free text, while
    // it is open, is the one child (a reader takes an object that its parent
    // does not list for one already gone).
    int childCount() const override { return FreeText() ? 1 : 0; }
    QAccessibleInterface* child(int Index) const override
    {
        return Index == 0 && FreeText() ? QAccessible::queryAccessibleInterface(FreeText()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        return Child && FreeText() && Child->object() == FreeText() ? 0 : -1;
    }

    QString text(QAccessible::Text Kind) const override
    {
        return Kind == QAccessible::Value ? Picker()->lineEdit()->text() : QAccessibleWidget::text(Kind);
    }

    QVariant currentValue() const override { return static_cast<double>(Picker()->date().toJulianDay()); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return static_cast<double>(Picker()->maximumDate().toJulianDay()); }
    QVariant minimumValue() const override { return static_cast<double>(Picker()->minimumDate().toJulianDay()); }
    QVariant minimumStepSize() const override { return 1.0; }

    // The text of the editor, read as one line; its one selection is the part selected.
    void selection(int Index, int* Start, int* End) const override
    {
        const QLineEdit* Editor = Picker()->lineEdit();
        const bool Has = Index == 0 && Editor->hasSelectedText();
        *Start = Has ? Editor->selectionStart() : 0;
        *End = Has ? Editor->selectionEnd() : 0;
    }
    int selectionCount() const override { return Picker()->lineEdit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return Picker()->lineEdit()->cursorPosition(); }
    void setCursorPosition(int) override {}
    QString text(int Start, int End) const override { return Picker()->lineEdit()->text().mid(Start, End - Start); }
    QString textBeforeOffset(int Offset, QAccessible::TextBoundaryType Type, int* Start, int* End) const override
    {
        return Type == QAccessible::CharBoundary ? Piece(Offset - 1, Start, End) : Piece(-1, Start, End);
    }
    QString textAfterOffset(int Offset, QAccessible::TextBoundaryType Type, int* Start, int* End) const override
    {
        return Type == QAccessible::CharBoundary ? Piece(Offset + 1, Start, End) : Piece(-1, Start, End);
    }
    QString textAtOffset(int Offset, QAccessible::TextBoundaryType Type, int* Start, int* End) const override
    {
        return Type == QAccessible::CharBoundary ? Piece(Offset, Start, End) : Whole(Start, End);
    }
    int characterCount() const override { return static_cast<int>(Picker()->lineEdit()->text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* Start, int* End) const override
    {
        Whole(Start, End);
        return {};
    }

private:
    TDateTimePicker* Picker() const { return static_cast<TDateTimePicker*>(widget()); }
    QLineEdit* FreeText() const
    {
        for (QLineEdit* Field : Picker()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
            if (Field != Picker()->lineEdit() && Field->isVisible())
                return Field;
        }
        return nullptr;
    }
    // The character at Offset; nothing where there is none.
    QString Piece(int Offset, int* Start, int* End) const
    {
        const QString Text = Picker()->lineEdit()->text();
        if (Offset < 0 || Offset >= Text.size()) {
            *Start = *End = -1;
            return {};
        }
        *Start = Offset;
        *End = Offset + 1;
        return Text.mid(Offset, 1);
    }
    QString Whole(int* Start, int* End) const
    {
        const QString Text = Picker()->lineEdit()->text();
        *Start = 0;
        *End = static_cast<int>(Text.size());
        return Text;
    }
};

QAccessibleInterface* PickerInterface(const QString&, QObject* Object)
{
    auto* Picker = dynamic_cast<TDateTimePicker*>(Object);
    return Picker ? new TPickerInterface(Picker) : nullptr;
}

}

TDateTimePicker* TDateTimePicker::Create(QWidget* Parent)
{
    static const bool Installed = (QAccessible::installFactory(PickerInterface), true);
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
    // Dates that Qt sets itself: a day picked in the calendar, or Esc there.
    connect(this, &QDateEdit::dateChanged, this, [this](QDate Date) {
        if (!FShowing && Date.isValid()) {
            FValue = ReplaceDatePart(FValue, ToCalendarDate(Date));
            FField.Hold(ToCalendarDate(Date));
            ShowField();
        }
    });
    // The editor only shows the text: no caret, no text dropped into it, and
    // no check of Qt's that would bend a part typed to the date it held.
    lineEdit()->setValidator(nullptr);
    lineEdit()->setReadOnly(true);
    lineEdit()->setAcceptDrops(false);
    lineEdit()->installEventFilter(this);
}

int TDateTimePicker::HeightForFont(const QFont& Font)
{
    return 8 + QFontMetrics(Font).height();
}

void TDateTimePicker::SetInitialValue(TDateTime Value)
{
    FValue = Value;
    FField.Hold(DecodeDateTime(Value).Date);
    ShowValue();
}

void TDateTimePicker::SetDate(TDateTime Value)
{
    Take(DecodeDateTime(Value).Date);
}

// Date becomes the picker's date, keeping its time of day, and is shown.
void TDateTimePicker::Take(TCalendarDate Date)
{
    FValue = ReplaceDatePart(FValue, Date);
    FField.Hold(Date);
    ShowValue();
}

void TDateTimePicker::Commit()
{
    if (FField.IsEditing())
        Take(FField.Commit());
}

void TDateTimePicker::ShowValue()
{
    FShowing = true;
    setDate(ToQDate(DecodeDateTime(FValue).Date));
    FShowing = false;
    ShowField();
}

// The field's text with its selected part, as the editor draws it; Qt's own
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
    // Qt may have written the text itself already (a date set, a step): the
    // screen reader hears of what it last heard changing, and of the part
    // selected, which the editor's own selection does not tell it.
    if (!QAccessible::isActive())
        return;
    if (Shown != FAnnouncedText) {
        FAnnouncedText = Shown;
        QAccessibleValueChangeEvent Value(this, Shown);
        QAccessible::updateAccessibility(&Value);
    }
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

bool TDateTimePicker::event(QEvent* Event)
{
    // Tab would step through the sections first; it moves straight on to the
    // next control, as in every other field of the window.
    if (Event->type() == QEvent::KeyPress) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        const bool Tab = Key->key() == Qt::Key_Tab || Key->key() == Qt::Key_Backtab;
        if (Tab && !(Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QWidget::focusNextPrevChild(Key->key() == Qt::Key_Tab && !(Key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QDateEdit::event(Event);
}

// Qt would step through its sections here; the field is left as any other.
bool TDateTimePicker::focusNextPrevChild(bool Next)
{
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

// The target field opens the free text with what was pasted; the birth
// field takes a whole date pasted as if it was typed, and anything else not.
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
    for (const char32_t C : Text.toStdU32String()) {
        if (!TypeInto(Pasted, C))
            return;
    }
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
    const int Part = FField.Selected();
    FField = TDateField(FField.Format(), FField.Held(), QDate::currentDate().year());
    FField.Select(Part);
    // Tab comes into the first part, Shift+Tab into the last; a click selects
    // its own part once it is pressed.
    if (Event->reason() == Qt::TabFocusReason)
        FField.Home();
    else if (Event->reason() == Qt::BacktabFocusReason)
        FField.End();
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

// The editor's menu would paste and cut past the field's parts.
void TDateTimePicker::contextMenuEvent(QContextMenuEvent* Event)
{
    Event->accept();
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

void TDateTimePicker::ReportCalendarDay()
{
    if (!QAccessible::isActive() || !FCalendarView || !FCalendarView->hasFocus())
        return;
    QAccessibleInterface* Table = QAccessible::queryAccessibleInterface(FCalendarView);
    if (!Table || !Table->tableInterface())
        return;
    const QModelIndex Day = FCalendarView->currentIndex();
    if (QAccessibleInterface* Cell = Table->tableInterface()->cellAt(Day.row(), Day.column())) {
        QAccessibleEvent Focus(Cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&Focus);
    }
}

QRect TDateTimePicker::ArrowButton() const
{
    QStyleOptionComboBox Option;
    Option.initFrom(this);
    Option.editable = true;
    Option.subControls = QStyle::SC_All;
    return style()->subControlRect(QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxArrow, this);
}

void TDateTimePicker::DropDown()
{
    // Qt drops its calendar down only from a press on the arrow button.
    const QPoint Arrow = ArrowButton().center();
    QMouseEvent Press(QEvent::MouseButtonPress, Arrow, mapToGlobal(Arrow), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    mousePressEvent(&Press);
}

void TDateTimePicker::mousePressEvent(QMouseEvent* Event)
{
    // The calendar opens on the date typed so far.
    if (Event->button() == Qt::LeftButton && ArrowButton().contains(Event->position().toPoint())) {
        Commit();
        WatchCalendar();
    }
    QDateEdit::mousePressEvent(Event);
}

// Building a month calendar costs more than the rest of the window: it is
// made when it first drops down, and watched from then on.
void TDateTimePicker::WatchCalendar()
{
    if (FCalendarWindow)
        return;
    FCalendarWindow = calendarWidget()->window();
    FCalendarWindow->installEventFilter(this);
    FCalendarView = calendarWidget()->findChild<QAbstractItemView*>();
    if (FCalendarView)
        FCalendarView->installEventFilter(this);
}

void TDateTimePicker::OpenTextEntry(const QString& Text, bool SelectAll)
{
    if (FTextEntry)
        return;
    FTextEntry = new QLineEdit(this);
    FTextEntry->setFrame(false);
    FTextEntry->setGeometry(lineEdit()->geometry());
    // A screen reader names the text field as it names the date field. It
    // takes the focus before its text, so that the reader announces a text
    // field rather than only a selection that moved.
    if (const QAccessibleInterface* Field = QAccessible::queryAccessibleInterface(this))
        FTextEntry->setAccessibleName(Field->text(QAccessible::Name));
    FTextEntry->installEventFilter(this);
    FTextEntry->show();
    FTextEntry->setFocus(Qt::OtherFocusReason);
    FTextEntry->setText(Text);
    if (SelectAll)
        FTextEntry->selectAll();
}

// Four objects are watched, each by a function of its own; each says whether
// it took the event.
bool TDateTimePicker::eventFilter(QObject* Watched, QEvent* Event)
{
    if (FCalendarWindow && Watched == FCalendarWindow)
        CalendarWindowEvent(Event);
    else if (Watched == FCalendarView && CalendarViewEvent(Event))
        return true;
    else if (Watched == lineEdit() && EditorEvent(Event))
        return true;
    else if (FTextEntry && Watched == FTextEntry && TextEntryEvent(Event))
        return true;
    return QDateEdit::eventFilter(Watched, Event);
}

void TDateTimePicker::CalendarWindowEvent(QEvent* Event)
{
    // The arrows in the calendar move the date at once; Esc takes back
    // every move made since it dropped down (see focusInEvent).
    if (Event->type() == QEvent::Show) {
        FDateBeforeCalendar = date();
        FCalendarCancelled = false;
        FollowCalendarDay(true);
    } else if (Event->type() == QEvent::Hide) {
        FollowCalendarDay(false);
    } else if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->matches(QKeySequence::Cancel)) {
        FCalendarCancelled = true;
    }
}

// Qt's table tells a screen reader that its current day has the focus at
// each change of the date, hidden or not: the closed calendar would be read
// at each step of the field instead of the field. Its table follows the day
// only while it is shown.
void TDateTimePicker::FollowCalendarDay(bool Follow)
{
    if (!FCalendarView || !FCalendarView->selectionModel())
        return;
    QItemSelectionModel* Days = FCalendarView->selectionModel();
    if (!Follow) {
        QObject::disconnect(Days, nullptr, FCalendarView, nullptr);
        return;
    }
    connect(Days, SIGNAL(currentChanged(QModelIndex, QModelIndex)), FCalendarView,
            SLOT(currentChanged(QModelIndex, QModelIndex)), Qt::UniqueConnection);
    connect(Days, SIGNAL(selectionChanged(QItemSelection, QItemSelection)), FCalendarView,
            SLOT(selectionChanged(QItemSelection, QItemSelection)), Qt::UniqueConnection);
}

bool TDateTimePicker::CalendarViewEvent(QEvent* Event)
{
    // A screen reader hears of the calendar table taking the focus only
    // after this; name the day it stands on once that is done.
    if (Event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(this, [this] { ReportCalendarDay(); }, Qt::QueuedConnection);
    // Qt would open a date editor of its own on a digit, with today's month
    // and year in it; digits in the calendar choose nothing.
    if (Event->type() == QEvent::KeyPress) {
        const QString Text = static_cast<QKeyEvent*>(Event)->text();
        return !Text.isEmpty() && Text.at(0).isDigit();
    }
    return false;
}

bool TDateTimePicker::EditorEvent(QEvent* Event)
{
    // A press selects the part under the pointer, whole; the editor never
    // places a caret, drags a selection or opens its menu.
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
    case QEvent::ContextMenu:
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
            QWidget::focusNextPrevChild(Next);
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
    if (!Convert)
        return;

    const std::string Typed = Text.toStdString();
    const QDate Converted = ConvertTyped(Typed, FField.Format());
    if (!Converted.isValid()) {
        if (Application)
            Application->ShowException(InvalidDateTimeMessage(Typed), this);
        return;
    }
    Take(ToCalendarDate(Converted));
}
