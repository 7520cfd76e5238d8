// The date pickers under the keyboard, the mouse and the wheel, as a user
// meets them: sections typed into, the drop-down calendar, the free text.

#include "fixture.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWheelEvent>

namespace {

// The editor inside a picker (Qt names it); the free-text field is another one.
QLineEdit* Editor(TDateTimePicker* Picker)
{
    return Picker->findChild<QLineEdit*>(QStringLiteral("qt_spinbox_lineedit"));
}

// A click on the middle of the characters [First, First + Count) of the field's text.
void ClickText(TDateTimePicker* Picker, int First, int Count)
{
    QLineEdit* Edit = Editor(Picker);
    const QString Text = Edit->text();
    const QFontMetrics Metrics(Edit->font());
    const int Left = Metrics.horizontalAdvance(Text.left(First));
    const int Right = Metrics.horizontalAdvance(Text.left(First + Count));
    // QLineEdit draws its text two pixels in from its contents.
    const QPoint At(Edit->contentsRect().left() + 2 + (Left + Right) / 2, Edit->height() / 2);
    QTest::mouseClick(Edit, Qt::LeftButton, Qt::NoModifier, At);
}

void Type(const char* Keys)
{
    for (const char* Key = Keys; *Key; ++Key)
        QTest::keyClick(QApplication::focusWidget(), *Key);
}

QDate DateOf(const TDateTimePicker* Picker)
{
    const TCalendarDate Date = DecodeDateTime(Picker->Date()).Date;
    return QDate(Date.Year, Date.Month, Date.Day);
}

}

class PickerInput : public Form1Test {};

TEST_F(PickerInput, AClickSelectsTheSectionUnderThePointer)
{
    // 16.01.1982 (or 1/16/1982): the year stands last in both formats.
    TDateTimePicker* Birth = Window->DateTimePicker1;
    const QString Text = Editor(Birth)->text();
    ClickText(Birth, static_cast<int>(Text.size()) - 4, 4);
    EXPECT_EQ(Editor(Birth)->selectedText(), "1982");
    Type("1990");
    EXPECT_EQ(DateOf(Birth), QDate(1990, 1, 16));
    EXPECT_EQ(QApplication::focusWidget(), Birth);

    // A click on the other field's first section, then Tab: straight on to
    // the next control, not to the next section; Shift+Tab from its middle
    // section straight back to the previous one.
    TDateTimePicker* Target = Window->DateTimePicker2;
    ClickText(Target, 0, 1);
    EXPECT_EQ(QApplication::focusWidget(), Target);
    EXPECT_FALSE(Editor(Target)->selectedText().isEmpty());
    QTest::keyClick(Target, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Window->Button1);
    Target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Target, Qt::Key_Right, Qt::ControlModifier);
    ASSERT_EQ(Target->currentSectionIndex(), 1);
    QTest::keyClick(Target, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Birth);
}

TEST_F(PickerInput, SeparatorsAndCtrlArrowsNeverLeaveTheField)
{
    TDateTimePicker* Birth = Window->DateTimePicker1;
    const QString Format = Birth->displayFormat();
    const QChar Separator = Format.at(Format.indexOf(QRegularExpression(QStringLiteral("[^dMy]"))));
    for (int I = 0; I < 4; ++I) {
        QTest::keyClick(Birth, Separator.toLatin1());
        QTest::keyClick(Birth, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(Birth, Qt::Key_Left, Qt::ControlModifier);
        QTest::keyClick(Birth, Qt::Key_Right, Qt::ControlModifier);
    }
    EXPECT_EQ(QApplication::focusWidget(), Birth);
    EXPECT_EQ(Birth->currentSectionIndex(), 2);
    EXPECT_EQ(DateOf(Birth), QDate(1982, 1, 16));
}

TEST_F(PickerInput, F4AndAltDownDropTheCalendarAndTheFocusComesBack)
{
    TDateTimePicker* Target = Window->DateTimePicker2;
    const QDate Start = DateOf(Target);
    struct Case {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        Qt::Key Close;
        QDate Expected;
    };
    const Case Cases[] = {
        {Qt::Key_F4, Qt::NoModifier, Qt::Key_Escape, Start},
        {Qt::Key_Down, Qt::AltModifier, Qt::Key_Return, Start.addDays(1)},
    };
    for (const Case& C : Cases) {
        Target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Target, C.Key, C.Modifiers);
        QWidget* Popup = Target->calendarWidget()->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Popup)) << "no calendar after key " << C.Key;
        EXPECT_EQ(Target->calendarWidget()->selectedDate(), DateOf(Target));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), C.Close);
        EXPECT_FALSE(Popup->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), Target);
        EXPECT_EQ(DateOf(Target), C.Expected);
        EXPECT_FALSE(Editor(Target)->selectedText().isEmpty()) << "the edited section shows again";
    }
    EXPECT_EQ(DecodeDateTime(Target->Date()).MsOfDay, 55282843) << "the time of day stays";
}

TEST_F(PickerInput, TheWheelStepsOnlyTheFocusedField)
{
    TDateTimePicker* Birth = Window->DateTimePicker1;
    TDateTimePicker* Target = Window->DateTimePicker2;
    const auto Wheel = [](QWidget* Over) {
        const QPoint At(Over->width() / 2, Over->height() / 2);
        QWheelEvent Event(At, Over->mapToGlobal(At), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(Over, &Event);
    };
    Birth->setFocus(Qt::TabFocusReason);
    const QDate TargetBefore = DateOf(Target);
    Wheel(Target);
    EXPECT_EQ(DateOf(Target), TargetBefore);
    EXPECT_EQ(QApplication::focusWidget(), Birth);
    Wheel(Birth);
    // The first section is selected: the day, or the month for month/day/year.
    const bool DayFirst = Birth->displayFormat().startsWith(QLatin1Char('d'));
    EXPECT_EQ(DateOf(Birth), DayFirst ? QDate(1982, 1, 17) : QDate(1982, 2, 16));
}

TEST_F(PickerInput, TextTypedOnPastTheDateOpensTheFreeTextFromTheDatesStart)
{
    TDateTimePicker* Target = Window->DateTimePicker2;
    Target->setFocus(Qt::TabFocusReason);
    const bool DayFirst = Target->displayFormat().startsWith(QLatin1Char('d'));
    Type(DayFirst ? "21.04.2008" : "4/21/2008");
    ASSERT_FALSE(Target->IsTextEntryOpen());
    EXPECT_EQ(DateOf(Target), QDate(2008, 4, 21));
    Type(" 10:00");
    ASSERT_TRUE(Target->IsTextEntryOpen());
    auto* Entry = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(Entry, nullptr);
    EXPECT_EQ(Entry->text(), QString::fromLatin1(DayFirst ? "21.04.2008 10:00" : "4/21/2008 10:00"));
    // Keys the text leaves do not reach the date behind it.
    QTest::keyClick(Entry, Qt::Key_F4);
    QTest::keyClick(Entry, Qt::Key_Up);
    EXPECT_FALSE(Target->calendarWidget()->window()->isVisible());
    QTest::keyClick(Entry, Qt::Key_Return);
    EXPECT_EQ(DateOf(Target), QDate(2008, 4, 21));
    EXPECT_EQ(DecodeDateTime(Target->Date()).MsOfDay, 55282843);
    EXPECT_EQ(QApplication::focusWidget(), Target);
}

TEST_F(PickerInput, AShortYearIsReadAsInATypedDate)
{
    // Fields hold years from 100 on; "03" is 2003 (until 2053), as in a typed date.
    struct Case {
        TDateTimePicker* Field;
        Qt::Key End;
    };
    for (const Case& C : {Case{Window->DateTimePicker1, Qt::Key_Tab}, Case{Window->DateTimePicker2, Qt::Key_Return}}) {
        C.Field->setFocus(Qt::TabFocusReason);
        Type(C.Field->displayFormat().startsWith(QLatin1Char('d')) ? "1.2.03" : "2/1/03");
        QTest::keyClick(C.Field, C.End);
        EXPECT_EQ(DateOf(C.Field), QDate(2003, 2, 1)) << C.Field->objectName().toStdString();
        EXPECT_FALSE(C.Field->IsTextEntryOpen());
    }
}
