#pragma once
// A date picker that holds a full date and time of day while it shows and
// edits only the date, in the user's short date format with a four-digit year
// and a drop-down month calendar. Every change replaces only the date part.
// Keys edit the date's sections in order and never leave the field: digits
// fill a section, the date separator moves on to the next one, Tab and
// Shift+Tab alone move to another control. A click selects the section under
// the pointer; F4 and Alt+Down drop the calendar down; the wheel steps a date
// only while its field has the focus.
// With ParseInput on, the date may also be typed as free text: F2, or a
// character that the date field cannot take, opens a text field; Enter or
// leaving it converts the text, Esc abandons it.

#include "datetime.h"

#include <QDateEdit>

class QAbstractItemView;
class QLineEdit;

class TDateTimePicker : public QDateEdit {
public:
    explicit TDateTimePicker(QWidget* Parent);

    // Eight border heights and the font's character cell.
    static int HeightForFont(const QFont& Font);

    TDateTime Date() const { return FValue; }
    // Only the date part of Value takes effect; the time of day held stays.
    void SetDate(TDateTime Value);
    // The value as the window's description gives it, time of day included.
    void SetInitialValue(TDateTime Value);

    void SetParseInput(bool On) { FParseInput = On; }
    bool IsTextEntryOpen() const { return FTextEntry != nullptr; }

protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    bool focusNextPrevChild(bool Next) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ShowValue();
    void TakeShortYear();
    QRect ArrowButton() const;
    void DropDown();
    void WatchCalendar();
    void ReportCalendarDay();
    void OpenTextEntry(const QString& Text, bool SelectAll);
    void CloseTextEntry(bool Convert);
    bool TakesKey(const QString& Text) const;
    bool IsSeparator(const QString& Text) const;

    TDateTime FValue = 0;
    bool FParseInput = false;
    bool FShowing = false;
    // Since the field took the focus, keys have gone into its sections.
    bool FTyped = false;
    // The last key filled a section and Qt moved on to the next by itself.
    bool FMovedOn = false;
    QDate FDateBeforeCalendar;
    bool FCalendarCancelled = false;
    QWidget* FCalendarWindow = nullptr;
    QAbstractItemView* FCalendarView = nullptr;
    QLineEdit* FTextEntry = nullptr;
};
