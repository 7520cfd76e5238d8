#pragma once
// A date picker that holds a full date and time of day while it shows and
// edits only the date, in the user's short date format with a four-digit year
// and a drop-down month calendar. Its date is its QDateEdit's; the time of day
// stays beside it, so every change replaces only the date part.
// The editing is TDateField's: this class shows the field's text with the
// selected part in its editor and hands the field the keys, clicks and the
// wheel; Qt's date editor keeps its frame, its calendar and its date. A screen
// reader reads the editor's text, as for any spin box, with the date's value
// and the part selected. Tab and Shift+Tab move to another control and come
// into the first part; F4 and Alt+Down drop the calendar down; the wheel
// steps a date only while its field has the focus; Ctrl+C and Ctrl+Insert
// copy the date shown, a right click offers Copy and Paste.
// With ParseInput on, the date may also be typed as free text: F2, a paste,
// or a character that the date field cannot take, opens a text field; Enter
// or leaving it converts the text, Esc abandons it.

#include "datefield.h"
#include "datetime.h"

#include <QClipboard>
#include <QDateEdit>

class QAbstractItemView;
class QLineEdit;

class TDateTimePicker : public QDateEdit {
public:
    // A picker in Parent, in its font.
    static TDateTimePicker* Create(QWidget* Parent);

    // Eight border heights and the font's character cell.
    static int HeightForFont(const QFont& Font);

    TDateTime Date() const;
    // Only the date part of Value takes effect; the time of day held stays.
    void SetDate(TDateTime Value);
    // The value as the window's description gives it, time of day included.
    void SetInitialValue(TDateTime Value);

    void SetParseInput(bool On) { FParseInput = On; }
    // The editor that shows the field's text, as a screen reader reads it.
    using QDateEdit::lineEdit;

    void stepBy(int Steps) override;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool focusNextPrevChild(bool Next) override;
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& Text, int& Position) const override;
    void fixup(QString& Text) const override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    explicit TDateTimePicker(QWidget* Parent);

    void ShowField();
    void Take(TCalendarDate Date);
    void Commit();
    void TypeText(const QString& Text);
    void Copy();
    void Paste(QClipboard::Mode Mode);
    void SelectPartAt(const QPoint& Position);
    QRect ArrowButton() const;
    void DropDown();
    void ReportCalendarDay();
    void CalendarEvent(QObject* Watched, QEvent* Event);
    bool EditorEvent(QEvent* Event);
    bool TextEntryEvent(QEvent* Event);
    void OpenTextEntry(const QString& Text, bool SelectAll);
    void CloseTextEntry(bool Convert);

    int FMsOfDay = 0;
    TDateField FField;
    bool FParseInput = false;
    // The wheel's turn not yet a whole step.
    int FWheelTurn = 0;
    QDate FDateBeforeCalendar;
    bool FCalendarCancelled = false;
    QAbstractItemView* FCalendarView = nullptr;
    QLineEdit* FTextEntry = nullptr;
    // The part selected that a screen reader last heard of.
    std::pair<int, int> FAnnouncedSelection{-1, -1};
};
