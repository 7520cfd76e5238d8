#include "tdatetimepicker.h"

#include "regional.h"
#include "tapplication.h"
#include "typeddate.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleOptionComboBox>

namespace {

const QDate FirstDate(100, 1, 1);
const QDate LastDate(9999, 12, 31);

QDate ToQDate(TDateTime Value)
{
    const TCalendarDate Date = DecodeDateTime(Value).Date;
    return QDate(Date.Year, Date.Month, Date.Day);
}

// Text read as a typed date under the user's regional settings; a null date
// when it is none or lies outside the field's range.
QDate ConvertTyped(const std::string& Text)
{
    const auto Result = StrToDateTime(Text, LocaleFormatSettings(), QDate::currentDate().year());
    const QDate Converted = Result ? QDate(Result->Date.Year, Result->Date.Month, Result->Date.Day) : QDate();
    return Converted >= FirstDate && Converted <= LastDate ? Converted : QDate();
}

}

TDateTimePicker::TDateTimePicker(QWidget* Parent)
    : QDateEdit(Parent)
{
    // Qt's date editor reaches no further back than the year 100.
    setDateRange(FirstDate, LastDate);
    setCalendarPopup(true);
    setDisplayFormat(QString::fromStdString(LocaleShortDatePattern()));
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QDateEdit::dateChanged, this, [this](QDate Date) {
        if (!FShowing && Date.isValid())
            FValue = ReplaceDatePart(FValue, {Date.year(), Date.month(), Date.day()});
    });
    lineEdit()->installEventFilter(this);
}

int TDateTimePicker::HeightForFont(const QFont& Font)
{
    return 8 + QFontMetrics(Font).height();
}

void TDateTimePicker::SetInitialValue(TDateTime Value)
{
    FValue = Value;
    ShowValue();
}

void TDateTimePicker::SetDate(TDateTime Value)
{
    FValue = ReplaceDatePart(FValue, DecodeDateTime(Value).Date);
    ShowValue();
}

void TDateTimePicker::ShowValue()
{
    FShowing = true;
    setDate(ToQDate(FValue));
    FShowing = false;
}

bool TDateTimePicker::event(QEvent* Event)
{
    // Tab would step through the sections first; it moves straight on to the
    // next control, as in every other field of the window.
    if (Event->type() == QEvent::KeyPress) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        const bool Tab = Key->key() == Qt::Key_Tab || Key->key() == Qt::Key_Backtab;
        if (Tab && !(Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QAbstractSpinBox::focusNextPrevChild(Key->key() == Qt::Key_Tab && !(Key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QDateEdit::event(Event);
}

bool TDateTimePicker::focusNextPrevChild(bool Next)
{
    // Qt steps to the next section here, for the separator and Ctrl+arrows,
    // and leaves the field from its last section; stay in the field instead.
    const int Index = currentSectionIndex() + (Next ? 1 : -1);
    if (Index < 0 || Index >= sectionCount())
        return true;
    return QDateEdit::focusNextPrevChild(Next);
}

bool TDateTimePicker::TakesKey(const QString& Text) const
{
    for (const QChar C : Text) {
        if (C.isDigit() || (!C.isLetter() && displayFormat().contains(C)))
            continue;
        if (C.isLetter() && (displayFormat().contains(QLatin1String("MMM")) || displayFormat().contains(QLatin1String("ddd"))))
            continue;
        return false;
    }
    return true;
}

bool TDateTimePicker::IsSeparator(const QString& Text) const
{
    return Text.size() == 1 && !Text.at(0).isLetterOrNumber() && displayFormat().contains(Text.at(0));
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
    if ((Event->key() == Qt::Key_F4 && Modifiers == Qt::NoModifier)
        || (Event->key() == Qt::Key_Down && Modifiers == Qt::AltModifier)) {
        DropDown();
        return;
    }
    const QString Text = Event->text();
    const bool Printable = !Text.isEmpty() && Text.at(0).isPrint()
        && !(Modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (FParseInput) {
        if (Event->key() == Qt::Key_F2 && Modifiers == Qt::NoModifier) {
            OpenTextEntry(lineEdit()->text(), true);
            return;
        }
        // A date typed on past what the sections take (a blank and a time,
        // say) goes on as one text, from its start.
        if (Printable && !TakesKey(Text)) {
            OpenTextEntry(FTyped ? lineEdit()->text() + Text : Text, false);
            return;
        }
    }
    // Qt moves on by itself once a section is full ("21", or "4" for a month);
    // the separator typed next confirms that move instead of skipping a section.
    const bool Separator = Printable && IsSeparator(Text);
    if (Separator && FMovedOn) {
        FMovedOn = false;
        return;
    }
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)
        TakeShortYear();
    const int Before = currentSectionIndex();
    QDateEdit::keyPressEvent(Event);
    FTyped = FTyped || Printable;
    FMovedOn = Printable && !Separator && currentSectionIndex() != Before;
}

void TDateTimePicker::focusInEvent(QFocusEvent* Event)
{
    QDateEdit::focusInEvent(Event);
    if (Event->reason() == Qt::PopupFocusReason) {
        // Back from the calendar: the day taken back by Esc is set before a
        // screen reader hears of the focus here, and the section being edited
        // shows again.
        if (FCalendarCancelled) {
            FCalendarCancelled = false;
            setDate(FDateBeforeCalendar);
        }
        setSelectedSection(currentSection());
        return;
    }
    FTyped = false;
    FMovedOn = false;
}

void TDateTimePicker::focusOutEvent(QFocusEvent* Event)
{
    if (Event->reason() != Qt::PopupFocusReason)
        TakeShortYear();
    QDateEdit::focusOutEvent(Event);
}

// Qt takes no year below 100 and would put the previous one back; a year
// typed with one or two digits is read as in a typed date instead, within the
// hundred years around this one ("1.2.03" is 1 February 2003).
void TDateTimePicker::TakeShortYear()
{
    QString Text = lineEdit()->text();
    int Position = lineEdit()->cursorPosition();
    if (validate(Text, Position) == QValidator::Acceptable)
        return;
    const QDate Converted = ConvertTyped(Text.toStdString());
    if (Converted.isValid())
        setDate(Converted);
}

void TDateTimePicker::wheelEvent(QWheelEvent* Event)
{
    // The wheel over a field that is not being edited belongs to the window.
    if (!hasFocus()) {
        Event->ignore();
        return;
    }
    QDateEdit::wheelEvent(Event);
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
    if (Event->button() == Qt::LeftButton && ArrowButton().contains(Event->position().toPoint()))
        WatchCalendar();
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
    FTextEntry->setText(Text);
    // A screen reader names the text field as it names the date field.
    if (const QAccessibleInterface* Field = QAccessible::queryAccessibleInterface(this))
        FTextEntry->setAccessibleName(Field->text(QAccessible::Name));
    if (SelectAll)
        FTextEntry->selectAll();
    FTextEntry->installEventFilter(this);
    FTextEntry->show();
    FTextEntry->setFocus(Qt::OtherFocusReason);
}

bool TDateTimePicker::eventFilter(QObject* Watched, QEvent* Event)
{
    if (FCalendarWindow && Watched == FCalendarWindow) {
        // The arrows in the calendar move the date at once; Esc takes back
        // every move made since it dropped down (see focusInEvent).
        if (Event->type() == QEvent::Show) {
            FDateBeforeCalendar = date();
            FCalendarCancelled = false;
        } else if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->matches(QKeySequence::Cancel)) {
            FCalendarCancelled = true;
        }
        return QDateEdit::eventFilter(Watched, Event);
    }
    if (Watched == FCalendarView && Event->type() == QEvent::FocusIn) {
        // A screen reader hears of the calendar table taking the focus only
        // after this; name the day it stands on once that is done.
        QMetaObject::invokeMethod(this, [this] { ReportCalendarDay(); }, Qt::QueuedConnection);
        return QDateEdit::eventFilter(Watched, Event);
    }
    if (Watched == lineEdit() && Event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        // The editor places the cursor and ends a drag first; a plain click
        // then selects the whole section, so digits typed next replace it.
        Watched->event(Event);
        if (!lineEdit()->hasSelectedText())
            setSelectedSection(currentSection());
        FMovedOn = false;
        return true;
    }
    if (FTextEntry && Watched == FTextEntry) {
        if (Event->type() == QEvent::KeyPress) {
            const auto* Key = static_cast<QKeyEvent*>(Event);
            if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) {
                CloseTextEntry(true);
                return true;
            }
            if (Key->key() == Qt::Key_Escape) {
                CloseTextEntry(false);
                return true;
            }
            if (Key->key() == Qt::Key_Tab || Key->key() == Qt::Key_Backtab) {
                const bool Next = Key->key() == Qt::Key_Tab && !(Key->modifiers() & Qt::ShiftModifier);
                CloseTextEntry(true);
                if (!FTextEntry && hasFocus())
                    QAbstractSpinBox::focusNextPrevChild(Next);
                return true;
            }
        } else if (Event->type() == QEvent::FocusOut) {
            const auto* Focus = static_cast<QFocusEvent*>(Event);
            // Leaving the field ends the entry; a menu or another application
            // taking the focus for a while does not.
            if (Focus->reason() != Qt::PopupFocusReason && Focus->reason() != Qt::ActiveWindowFocusReason)
                CloseTextEntry(true);
        }
    }
    return QDateEdit::eventFilter(Watched, Event);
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
    const QDate Converted = ConvertTyped(Typed);
    if (!Converted.isValid()) {
        if (Application)
            Application->ShowException(InvalidDateTimeMessage(Typed), this);
        return;
    }
    SetDate(EncodeDateTime({Converted.year(), Converted.month(), Converted.day()}, 0));
}
