#include "tdatetimepicker.h"

#include "regional.h"
#include "tapplication.h"
#include "typeddate.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace {

const QDate FirstDate(100, 1, 1);
const QDate LastDate(9999, 12, 31);

QDate ToQDate(TDateTime Value)
{
    const TCalendarDate Date = DecodeDateTime(Value).Date;
    return QDate(Date.Year, Date.Month, Date.Day);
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

bool TDateTimePicker::focusNextPrevChild(bool Next)
{
    // Tab leaves the picker; the date's fields are stepped with the arrow keys.
    return QAbstractSpinBox::focusNextPrevChild(Next);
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

void TDateTimePicker::keyPressEvent(QKeyEvent* Event)
{
    if (FParseInput) {
        if (Event->key() == Qt::Key_F2 && Event->modifiers() == Qt::NoModifier) {
            OpenTextEntry(lineEdit()->text(), true);
            return;
        }
        const QString Text = Event->text();
        const bool Printable = !Text.isEmpty() && Text.at(0).isPrint()
            && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (Printable && !TakesKey(Text)) {
            OpenTextEntry(Text, false);
            return;
        }
    }
    QDateEdit::keyPressEvent(Event);
}

void TDateTimePicker::OpenTextEntry(const QString& Text, bool SelectAll)
{
    if (FTextEntry)
        return;
    FTextEntry = new QLineEdit(this);
    FTextEntry->setFrame(false);
    FTextEntry->setGeometry(lineEdit()->geometry());
    FTextEntry->setText(Text);
    if (SelectAll)
        FTextEntry->selectAll();
    FTextEntry->installEventFilter(this);
    FTextEntry->show();
    FTextEntry->setFocus(Qt::OtherFocusReason);
}

bool TDateTimePicker::eventFilter(QObject* Watched, QEvent* Event)
{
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
    const auto Result = StrToDateTime(Typed, LocaleFormatSettings(), QDate::currentDate().year());
    const QDate Converted = Result ? QDate(Result->Date.Year, Result->Date.Month, Result->Date.Day) : QDate();
    if (!Converted.isValid() || Converted < minimumDate() || Converted > maximumDate()) {
        if (Application)
            Application->ShowException(InvalidDateTimeMessage(Typed), this);
        return;
    }
    SetDate(EncodeDateTime(Result->Date, 0));
}
