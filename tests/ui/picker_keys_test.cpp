// The date pickers under the keyboard, the mouse and the wheel, as a user
// meets them: sections typed into, the drop-down calendar, the free text.

#include "fixture.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWheelEvent>

#include <map>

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
    EXPECT_EQ(Editor(Birth)->text(), Text.left(Text.size() - 4) + "1990");
    EXPECT_EQ(DateOf(Birth), QDate(1982, 1, 16)) << "typed, not yet committed";
    EXPECT_EQ(QApplication::focusWidget(), Birth);

    // A click on the other field's first section, then Tab: straight on to
    // the next control, not to the next section, taking the date typed along;
    // Shift+Tab from its middle section straight back to the previous one.
    TDateTimePicker* Target = Window->DateTimePicker2;
    ClickText(Target, 0, 1);
    EXPECT_EQ(DateOf(Birth), QDate(1990, 1, 16));
    EXPECT_EQ(QApplication::focusWidget(), Target);
    EXPECT_FALSE(Editor(Target)->selectedText().isEmpty());
    QTest::keyClick(Target, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Window->Button1);
    Target->setFocus(Qt::TabFocusReason);
    const QString First = Editor(Target)->selectedText();
    QTest::keyClick(Target, Qt::Key_Right, Qt::ControlModifier);
    ASSERT_NE(Editor(Target)->selectedText(), First);
    ASSERT_EQ(Editor(Target)->selectionStart(), First.size() + 1) << "the second part is selected";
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
    EXPECT_EQ(Editor(Birth)->selectedText(), "1982");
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
    ASSERT_EQ(ShownFreeText(Target), nullptr);
    EXPECT_EQ(Editor(Target)->text(), QString::fromLatin1(DayFirst ? "21.04.2008" : "4/21/2008"));
    Type(" 10:00");
    ASSERT_NE(ShownFreeText(Target), nullptr);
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
        EXPECT_EQ(ShownFreeText(C.Field), nullptr);
    }
}

TEST_F(PickerInput, APasteOpensTheTargetsFreeTextOrIsTypedIntoTheBirthField)
{
    const bool DayFirst = Window->DateTimePicker1->displayFormat().startsWith(QLatin1Char('d'));
    const QString Date = QString::fromLatin1(DayFirst ? "21.04.1990" : "4/21/1990");
    QClipboard* Clipboard = QGuiApplication::clipboard();

    // The target field: the free text holds what was pasted; Enter takes it.
    TDateTimePicker* Target = Window->DateTimePicker2;
    Target->setFocus(Qt::TabFocusReason);
    Clipboard->setText(Date);
    QTest::keyClick(Target, Qt::Key_V, Qt::ControlModifier);
    QLineEdit* Entry = ShownFreeText(Target);
    ASSERT_NE(Entry, nullptr) << "no free text after Ctrl+V";
    EXPECT_EQ(Entry->text(), Date);
    QTest::keyClick(Entry, Qt::Key_Return);
    EXPECT_EQ(DateOf(Target), QDate(1990, 4, 21));

    // The birth field: a whole date as if typed, taken when the field is left; anything else not.
    TDateTimePicker* Birth = Window->DateTimePicker1;
    Birth->setFocus(Qt::TabFocusReason);
    Clipboard->setText(QStringLiteral("abc"));
    QTest::keyClick(Birth, Qt::Key_V, Qt::ControlModifier);
    Clipboard->setText(QString::fromLatin1(DayFirst ? "21.04" : "4/21"));
    QTest::keyClick(Birth, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(ShownFreeText(Birth), nullptr);
    EXPECT_EQ(Editor(Birth)->text(), QString::fromLatin1(DayFirst ? "16.01.1982" : "1/16/1982"));
    Clipboard->setText(Date);
    QTest::keyClick(Birth, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Editor(Birth)->text(), Date);
    QTest::keyClick(Birth, Qt::Key_Tab);
    EXPECT_EQ(DateOf(Birth), QDate(1990, 4, 21));
}

namespace {

struct TKeyStep {
    const char* Key;    // a character, or Right, Left, Tab, Backspace, Delete
    const char* Shows;  // the field's text after it
};

struct TTypedRow {
    const char* Pattern;  // the short date format the row is for
    TCalendarDate Held;
    int ClickedPart;      // clicked on first, counted from the left
    std::vector<TKeyStep> Steps;
    TCalendarDate Expected;
};

// Dates typed into a field that holds another date, as a user types them.
// Each part is judged with the others, so none turns into a neighbouring
// date on the way; only what was typed or the parts not yet touched show.
const TTypedRow TypedRows[] = {
    {"dd.MM.yyyy", {1982, 1, 16}, 0,
     {{"2", "2.01.1982"}, {"9", "29.01.1982"}, {".", "29.01.1982"}, {"0", "29.0.1982"}, {"2", "29.02.1982"},
      {".", "29.02.1982"}, {"2", "29.02.2"}, {"0", "29.02.20"}, {"2", "29.02.202"}, {"4", "29.02.2024"},
      {"Tab", "29.02.2024"}},
     {2024, 2, 29}},
    {"dd.MM.yyyy", {1982, 4, 10}, 0,
     {{"3", "3.04.1982"}, {"1", "31.04.1982"}, {".", "31.04.1982"}, {"0", "31.0.1982"}, {"5", "31.05.1982"},
      {".", "31.05.1982"}, {"1", "31.05.1"}, {"9", "31.05.19"}, {"9", "31.05.199"}, {"0", "31.05.1990"},
      {"Tab", "31.05.1990"}},
     {1990, 5, 31}},
    {"dd.MM.yyyy", {2001, 4, 30}, 0,
     {{"3", "3.04.2001"}, {"1", "31.04.2001"}, {".", "31.04.2001"}, {"1", "31.1.2001"}, {"2", "31.12.2001"},
      {".", "31.12.2001"}, {"2", "31.12.2"}, {"0", "31.12.20"}, {"0", "31.12.200"}, {"1", "31.12.2001"},
      {"Tab", "31.12.2001"}},
     {2001, 12, 31}},
    // A "0" that the old field rejected shifted every later digit.
    {"dd.MM.yyyy", {1982, 2, 10}, 0,
     {{"3", "3.02.1982"}, {"0", "30.02.1982"}, {".", "30.02.1982"}, {"0", "30.0.1982"}, {"3", "30.03.1982"},
      {".", "30.03.1982"}, {"1", "30.03.1"}, {"9", "30.03.19"}, {"9", "30.03.199"}, {"0", "30.03.1990"},
      {"Tab", "30.03.1990"}},
     {1990, 3, 30}},
    // Right after a part that moved on by itself confirms the move.
    {"dd.MM.yyyy", {1982, 1, 16}, 0,
     {{"4", "04.01.1982"}, {"Right", "04.01.1982"}, {"3", "04.03.1982"}, {"Right", "04.03.1982"},
      {"1", "04.03.1"}, {"9", "04.03.19"}, {"9", "04.03.199"}, {"9", "04.03.1999"}, {"Tab", "04.03.1999"}},
     {1999, 3, 4}},
    // A year below the range shows as typed, then the range's first year.
    {"dd.MM.yyyy", {1982, 1, 16}, 2,
     {{"0", "16.01.0"}, {"0", "16.01.00"}, {"9", "16.01.009"}, {"9", "16.01.0099"}, {"Tab", "16.01.0100"}},
     {100, 1, 16}},
    // Backspace never leaves a part empty; a lone "0" month is shown as typed.
    {"dd.MM.yyyy", {1982, 1, 16}, 0,
     {{"Backspace", "16.01.1982"}, {"2", "2.01.1982"}, {"Backspace", "16.01.1982"}, {"2", "2.01.1982"},
      {"1", "21.01.1982"}, {"0", "21.0.1982"}, {"Backspace", "21.01.1982"}, {"Left", "21.01.1982"},
      {"Delete", "16.01.1982"}, {"Tab", "16.01.1982"}},
     {1982, 1, 16}},
    {"M/d/yyyy", {1982, 1, 16}, 0,
     {{"2", "2/16/1982"}, {"/", "2/16/1982"}, {"2", "2/2/1982"}, {"9", "2/29/1982"}, {"/", "2/29/1982"},
      {"2", "2/29/2"}, {"0", "2/29/20"}, {"2", "2/29/202"}, {"4", "2/29/2024"}, {"Tab", "2/29/2024"}},
     {2024, 2, 29}},
    // No 31 or 30 February: the month's last day, shown once committed.
    {"M/d/yyyy", {1982, 1, 16}, 0,
     {{"2", "2/16/1982"}, {"/", "2/16/1982"}, {"3", "2/3/1982"}, {"1", "2/31/1982"}, {"/", "2/31/1982"},
      {"2", "2/31/2"}, {"0", "2/31/20"}, {"0", "2/31/200"}, {"3", "2/31/2003"}, {"Tab", "2/28/2003"}},
     {2003, 2, 28}},
    {"M/d/yyyy", {1982, 1, 16}, 0,
     {{"2", "2/16/1982"}, {"/", "2/16/1982"}, {"3", "2/3/1982"}, {"0", "2/30/1982"}, {"/", "2/30/1982"},
      {"2", "2/30/2"}, {"0", "2/30/20"}, {"2", "2/30/202"}, {"4", "2/30/2024"}, {"Tab", "2/29/2024"}},
     {2024, 2, 29}},
};

// The first character and the length of the Part-th run of digits in Text.
std::pair<int, int> PartRange(const QString& Text, int Part)
{
    int Start = 0;
    for (int I = 0; I <= Part; ++I) {
        while (Start < Text.size() && !Text.at(Start).isDigit())
            ++Start;
        if (I < Part) {
            while (Start < Text.size() && Text.at(Start).isDigit())
                ++Start;
        }
    }
    int End = Start;
    while (End < Text.size() && Text.at(End).isDigit())
        ++End;
    return {Start, End - Start};
}

void Press(const char* Key)
{
    static const std::map<std::string, Qt::Key> Named{{"Right", Qt::Key_Right}, {"Left", Qt::Key_Left},
                                                      {"Tab", Qt::Key_Tab}, {"Backspace", Qt::Key_Backspace},
                                                      {"Delete", Qt::Key_Delete}};
    const auto Found = Named.find(Key);
    if (Found != Named.end())
        QTest::keyClick(QApplication::focusWidget(), Found->second);
    else
        QTest::keyClick(QApplication::focusWidget(), Key[0]);
}

}

TEST_F(PickerInput, ADateTypedKeyByKeyIsKeptExactly)
{
    constexpr int BirthMsOfDay = 55275218;  // 15:21:15.218
    TDateTimePicker* Birth = Window->DateTimePicker1;
    int Rows = 0;
    for (const TTypedRow& Row : TypedRows) {
        if (Birth->displayFormat() != QLatin1String(Row.Pattern))
            continue;
        ++Rows;
        OpenWindow();
        Birth = Window->DateTimePicker1;
        Birth->SetDate(EncodeDateTime(Row.Held, 0));
        const auto [First, Count] = PartRange(Editor(Birth)->text(), Row.ClickedPart);
        ClickText(Birth, First, Count);
        std::string Keys;
        for (const TKeyStep& Step : Row.Steps) {
            Press(Step.Key);
            Keys += std::string(Keys.empty() ? "" : " ") + Step.Key;
            ASSERT_EQ(Editor(Birth)->text().toStdString(), Step.Shows) << "after " << Keys;
        }
        EXPECT_EQ(DateOf(Birth), QDate(Row.Expected.Year, Row.Expected.Month, Row.Expected.Day)) << Keys;
        EXPECT_EQ(DecodeDateTime(Birth->Date()).MsOfDay, BirthMsOfDay) << "the time of day stays";

        // "Расчитать" counts with the date the field shows: no day to a target on that date.
        Window->DateTimePicker2->SetDate(EncodeDateTime(Row.Expected, 0));
        QTest::mouseClick(Window->Button1, Qt::LeftButton);
        EXPECT_EQ(CaptionOf(Window->Label1), "Количество дней между датами 0") << Keys;
    }
    EXPECT_GT(Rows, 0) << "no row for " << Birth->displayFormat().toStdString();
}

// A screen reader presses "Расчитать" by its action, without moving the focus:
// the date typed and not yet committed is the one calculated, and shown.
TEST_F(PickerInput, AScreenReadersPressCalculatesWithTheDateTyped)
{
    TDateTimePicker* Birth = Window->DateTimePicker1;
    Window->DateTimePicker2->SetDate(EncodeDateTime({1990, 1, 16}, 0));
    const QString Text = Editor(Birth)->text();
    ClickText(Birth, static_cast<int>(Text.size()) - 4, 4);
    Type("1990");
    ASSERT_EQ(DateOf(Birth), QDate(1982, 1, 16)) << "typed, not yet committed";

    QAccessibleInterface* Button = QAccessible::queryAccessibleInterface(Window->Button1);
    ASSERT_TRUE(Button && Button->actionInterface());
    Button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Qt shows the button pressed for a moment before the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !CaptionOf(Window->Label1).empty(); }));

    EXPECT_EQ(DateOf(Birth), QDate(1990, 1, 16));
    EXPECT_EQ(Editor(Birth)->text(), Text.left(Text.size() - 4) + "1990");
    EXPECT_EQ(CaptionOf(Window->Label1), "Количество дней между датами 0");
}

// What a screen reader reads: the field's text with the part selected and a
// number that changes with each date (a reader speaks a new value only when
// its number differs), and F2's free text, named as its field, in one run of
// attributes over the whole text (a reader reads a line by its runs).
TEST_F(PickerInput, AScreenReaderReadsTheFieldAndTheFreeTextWhole)
{
    TDateTimePicker* Target = Window->DateTimePicker2;
    Target->setFocus(Qt::TabFocusReason);
    QAccessibleInterface* Field = QAccessible::queryAccessibleInterface(Target);
    ASSERT_TRUE(Field && Field->textInterface() && Field->valueInterface());
    QAccessibleTextInterface* Text = Field->textInterface();
    EXPECT_EQ(Text->text(0, Text->characterCount()), Editor(Target)->text());
    int Start = -1;
    int End = -1;
    Text->selection(0, &Start, &End);
    EXPECT_FALSE(Editor(Target)->selectedText().isEmpty());
    EXPECT_EQ(Text->text(Start, End), Editor(Target)->selectedText());
    EXPECT_EQ(Field->childCount(), 0) << "the editor is the field itself";
    const QVariant Before = Field->valueInterface()->currentValue();
    QTest::keyClick(Target, Qt::Key_Up);
    EXPECT_NE(Field->valueInterface()->currentValue(), Before);
    EXPECT_EQ(Field->valueInterface()->currentValue().toDouble(), static_cast<double>(DateOf(Target).toJulianDay()));

    QTest::keyClick(Target, Qt::Key_F2);
    QLineEdit* Entry = ShownFreeText(Target);
    ASSERT_NE(Entry, nullptr) << "no free text after F2";
    QAccessibleInterface* Free = QAccessible::queryAccessibleInterface(Entry);
    ASSERT_TRUE(Free && Free->textInterface());
    EXPECT_EQ(Free->text(QAccessible::Name), Field->text(QAccessible::Name));
    EXPECT_FALSE(Free->text(QAccessible::Name).isEmpty());
    const int Length = static_cast<int>(Entry->text().size());
    EXPECT_EQ(Free->textInterface()->text(0, Free->textInterface()->characterCount()), Entry->text());
    Free->textInterface()->selection(0, &Start, &End);
    EXPECT_EQ(End - Start, Length) << "F2's text is selected whole";
    Free->textInterface()->attributes(Length - 1, &Start, &End);
    EXPECT_EQ(Start, 0);
    EXPECT_EQ(End, Length);
}
