#pragma once
// A date picker that holds a full date and time of day while it shows and
// edits only the date, in the user's short date format with a four-digit year
// and a drop-down month calendar. Every change replaces only the date part.
// The editing is TDateField's: this class draws its text with the selected
// part and hands it the keys, clicks and the wheel; Qt's date editor keeps
// only the frame and the drop-down calendar. A screen reader sees the field
// through an interface of its own (its value, its text and the part
// selected). Tab and Shift+Tab alone move to another control; F4 and Alt+Down
// drop the calendar down; the wheel steps a date only while its field has the
// focus.
// With ParseInput on, the date may also be typed as free text: F2, or a
// character that the date field cannot take, opens a text field; Enter or
// leaving it converts the text, Esc abandons it; a paste opens it too.

#include "datefield.h"
#include "datetime.h"

#include <QClipboard>
#include <QDateEdit>

#include <utility>

class QAbstractItemView;
class QLineEdit;

class TDateTimePicker : public QDateEdit {
public:
    // A picker in Parent, in its font.
    static TDateTimePicker* Create(QWidget* Parent);

    // Eight border heights and the font's character cell.
    static int HeightForFont(const QFont& Font);

    TDateTime Date() const { return FValue; }
    // Only the date part of Value takes effect; the time of day held stays.
    void SetDate(TDateTime Value);
    // The value as the window's description gives it, time of day included.
    void SetInitialValue(TDateTime Value);

    void SetParseInput(bool On) { FParseInput = On; }
    // The editor that draws the field's text, as a screen reader reads it.
    using QDateEdit::lineEdit;

    void stepBy(int Steps) override;

protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool focusNextPrevChild(bool Next) override;
    StepEnabled stepEnabled() const override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    explicit TDateTimePicker(QWidget* Parent);

    void ShowValue();
    void ShowField();
    void Take(TCalendarDate Date);
    void Commit();
    void TypeText(const QString& Text);
    void Paste(QClipboard::Mode Mode);
    void SelectPartAt(const QPoint& Position);
    QRect ArrowButton() const;
    void DropDown();
    void WatchCalendar();
    void ReportCalendarDay();
    void FollowCalendarDay(bool Follow);
    // The watched objects' events; true where the event was taken.
    void CalendarWindowEvent(QEvent* Event);
    bool CalendarViewEvent(QEvent* Event);
    bool EditorEvent(QEvent* Event);
    bool TextEntryEvent(QEvent* Event);
    void OpenTextEntry(const QString& Text, bool SelectAll);
    void CloseTextEntry(bool Convert);

    TDateTime FValue = 0;
    TDateField FField;
    bool FParseInput = false;
    bool FShowing = false;
    // The wheel's turn not yet a whole step.
    int FWheelTurn = 0;
    QDate FDateBeforeCalendar;
    bool FCalendarCancelled = false;
    QWidget* FCalendarWindow = nullptr;
    QAbstractItemView* FCalendarView = nullptr;
    QLineEdit* FTextEntry = nullptr;
    // What a screen reader last heard of the field's text and selection.
    QString FAnnouncedText;
    std::pair<int, int> FAnnouncedSelection{-1, -1};
};
