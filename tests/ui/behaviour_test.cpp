/*
 * Drives the main window as a user would, with clicks, keys and typed dates, and compares its
 * captions, visible bars and picker dates with known results. Each test starts from a fresh active
 * window that the fixture opens. An error box blocks the code that opened it, so actions that may
 * bring one up run inside AnswerErrorBox, which records the box from a timer and presses OK. Typed
 * dates go through TypeIntoTarget, and the class at the centre turns the visible controls into a
 * set of bar names that can be compared whole.
 */
#include "fixture.h"
#include "known_results.h"

#include <QAccessible>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <set>

namespace {

// Days since 30 December 1899, with the time of day as the fraction: 0.63975946759 of 86,400,000
// ms is 55,275,218 ms. The tests compare it for equality, so every digit counts.
constexpr TDateTime BirthAtStart = 29967.63975946759;   // 16 January 1982 15:21:15.218
// Milliseconds since midnight: (15 * 3600 + 21 * 60 + 22) * 1000 + 843.
constexpr int TargetTimeOfDay = 55282843;                // 15:21:22.843

// What was seen of an error box, copied out while it is open. The defaults are values that the
// checks for a box refuse, so a box that never came cannot pass for a correct one.
struct BoxSeen {
    bool Shown = false;
    std::string Title;
    std::string Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    Qt::TextFormat Format = Qt::AutoText;
    bool WindowBlocked = false;
    bool ButtonsEnabled = true;
};

// Runs Action and answers the error box it opens, if any, with OK.
BoxSeen AnswerErrorBox(TForm1* Window, const std::function<void()>& Action)
{
    BoxSeen Seen;
    QTimer Watch;
    Watch.setInterval(10);
    // Action does not return while the box is open, so the box is watched from a timer, which the
    // box's own event loop keeps firing. If no box comes, Seen keeps its defaults.
    QObject::connect(&Watch, &QTimer::timeout, [&] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Nothing modal is open yet, or it is no message box: look again at the next tick.
        if (!Box)
            return;
        Seen.Shown = true;
        Seen.Title = Box->windowTitle().toStdString();
        // What a screen reader reads: the message itself, however it is laid out.
        auto* Label = Box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QAccessibleInterface* Readable = Label ? QAccessible::queryAccessibleInterface(Label) : nullptr;
        Seen.Text = Readable ? Readable->text(QAccessible::Name).toStdString() : "";
        Seen.Icon = Box->icon();
        Seen.Format = Box->textFormat();
        Seen.WindowBlocked = QApplication::activeModalWidget() != Window;
        // One enabled button is enough to make this true, so a false value means that both were
        // disabled.
        Seen.ButtonsEnabled = Window->Button1->isEnabled() || Window->Button2->isEnabled();
        // Last, because the click ends the box's loop; everything of interest has been copied by
        // then.
        Box->button(QMessageBox::Ok)->click();
    });
    Watch.start();
    Action();
    // The box opens once the action's events are delivered.
    QCoreApplication::sendPostedEvents();
    Watch.stop();
    return Seen;
}

// Opens the target picker's free text with F2, fills it and ends it with the given key: Return
// converts the text, Escape drops it. A failed assertion leaves this function but not the calling
// test.
void TypeIntoTarget(TForm1& Window, const std::string& Text, Qt::Key End = Qt::Key_Return)
{
    TDateTimePicker* Picker = Window.DateTimePicker2;
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    Picker->setFocus();
    QTest::keyClick(Picker, Qt::Key_F2);
    ASSERT_NE(ShownFreeText(Picker), nullptr);
    // The entry is found by the focus, as real typing would find it, and then checked to belong to
    // the picker.
    auto* Entry = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(Entry, nullptr);
    ASSERT_EQ(Entry->parent(), Picker);
    // Replaces whatever the field held when it opened, so the text converted is exactly the one
    // given.
    Entry->setText(QString::fromStdString(Text));
    QTest::keyClick(Entry, End);
}

}

// Adds the two views of the results that the tests share: which bars and marks are visible, and
// whether the whole display matches a known result.
class Form1Behaviour : public Form1Test {
protected:
    std::set<std::string_view> VisibleBars() const
    {
        // The names put in here come from the oracle's tables and not from Visible, whose strings
        // are gone once the function returns.
        std::set<std::string_view> Names;
        const std::vector<std::string> Visible = VisibleControls();
        const auto Insert = [&](std::string_view Name) {
            if (std::ranges::find(Visible, Name) != Visible.end())
                Names.insert(Name);
        };
        for (const oracle::Segment& Segment : oracle::kSegments)
            Insert(Segment.name);
        for (const oracle::ZeroMark& Mark : oracle::kZeroMarks)
            Insert(Mark.name);
        return Names;
    }

    void ExpectShowing(const KnownResult& Result) const
    {
        SCOPED_TRACE(Result.dayCount);
        // The known texts are adapted to the separator of the system's locale, so one table serves
        // a comma and a point alike.
        const char Separator = QLocale::system().decimalPoint().at(0).toLatin1();
        EXPECT_EQ(CaptionOf(Window->Label1), Result.dayCount);
        // The percentages are listed from top to bottom as on the screen, where Label4 stands
        // above Label3 and Label3 above Label5; the label numbers do not follow that order.
        EXPECT_EQ(CaptionOf(Window->Label4), withSeparator(Result.percentTexts[0], Separator));
        EXPECT_EQ(CaptionOf(Window->Label3), withSeparator(Result.percentTexts[1], Separator));
        EXPECT_EQ(CaptionOf(Window->Label5), withSeparator(Result.percentTexts[2], Separator));
        // Whole sets are compared, so a bar left over from an earlier result fails just as a
        // missing one does.
        EXPECT_EQ(VisibleBars(), shownControls(Result));
    }
};

TEST_F(Form1Behaviour, ActivationSetsTheTargetToTodayKeepingItsTimeOfDay)
{
    const TCalendarDateTime Target = DecodeDateTime(Window->DateTimePicker2->Date());
    const QDate Now = QDate::currentDate();
    EXPECT_EQ(Target.Date, (TCalendarDate{Now.year(), Now.month(), Now.day()}));
    EXPECT_EQ(Target.MsOfDay, TargetTimeOfDay);
    // Activation touches the target alone; the birth date keeps its exact starting value.
    EXPECT_EQ(Window->DateTimePicker1->Date(), BirthAtStart);
    EXPECT_TRUE(VisibleBars().empty());
    EXPECT_EQ(CaptionOf(Window->Label1), "");
}

TEST_F(Form1Behaviour, ActivationRunsOncePerRun)
{
    // A year that cannot be the current one: if activation set the target to today again, the last
    // check would see it.
    const TDateTime Chosen = EncodeDateTime({2000, 1, 1}, 0);
    Window->DateTimePicker2->SetDate(Chosen);
    // The second window takes the activation away, and minimising and restoring adds a further
    // change, before the main window becomes active again.
    QWidget Other;
    Other.show();
    Other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Other));
    Window->showMinimized();
    Window->showNormal();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    EXPECT_EQ(DecodeDateTime(Window->DateTimePicker2->Date()).Date.Year, 2000);
}

TEST_F(Form1Behaviour, CalculateShowsTextsAndExactlyTheNamedBars)
{
    Window->DateTimePicker2->SetDate(EncodeDateTime(kAtStart.target, TargetTimeOfDay));
    Window->Button1->click();
    ExpectShowing(kAtStart);
    // These three are the zero marks, which are hidden at the start and appear with a result.
    EXPECT_TRUE(VisibleBars().contains("Label6") && VisibleBars().contains("Label7") && VisibleBars().contains("Label8"));

    // Calculating again with the same dates must leave the display as it is, with nothing added or
    // toggled.
    Window->Button1->click();
    ExpectShowing(kAtStart);
}

TEST_F(Form1Behaviour, EachCalculationReplacesTheWholeDisplay)
{
    // The pickers' initial dates; equal dates: every level 0, only the marks;
    // one week: full bars; birth after target: a negative count, no message;
    // the last day.
    for (const KnownResult& Known : {kAtStart, kEqualDates, kOneWeek, kBirthAfterTarget, kLastDay}) {
        // Midnight is passed in, yet the check below expects 15:21:22.843: SetDate changes the
        // date and keeps the time of day the picker had.
        Window->DateTimePicker2->SetDate(EncodeDateTime(Known.target, 0));
        // No box is expected, but an unexpected one would block the click for good; this way it is
        // answered and reported.
        const BoxSeen Box = AnswerErrorBox(Window.get(), [&] { Window->Button1->click(); });
        EXPECT_FALSE(Box.Shown) << Known.dayCount;
        EXPECT_EQ(DecodeDateTime(Window->DateTimePicker2->Date()).MsOfDay, TargetTimeOfDay) << Known.dayCount;
        ExpectShowing(Known);
    }
}

TEST_F(Form1Behaviour, ChangingADateWithoutCalculatingChangesNoResult)
{
    Window->Button1->click();
    const std::string Before = CaptionOf(Window->Label1);
    const auto BarsBefore = VisibleBars();
    // Goes through Qt's own setter, which takes a date without a time.
    Window->DateTimePicker1->setDate(QDate(1990, 5, 5));
    EXPECT_EQ(CaptionOf(Window->Label1), Before);
    EXPECT_EQ(VisibleBars(), BarsBefore);
    // The user's edit replaced only the date: the time of day stays.
    const TCalendarDateTime Birth = DecodeDateTime(Window->DateTimePicker1->Date());
    EXPECT_EQ(Birth.Date.Year, 1990);
    // 15:21:15.218 in milliseconds, the time of day in BirthAtStart.
    EXPECT_EQ(Birth.MsOfDay, 55275218);
}

TEST_F(Form1Behaviour, ExitClosesTheWindow)
{
    Window->Button2->click();
    // Closing hides the window but does not delete it: the fixture still owns it, so it can be
    // asked.
    EXPECT_FALSE(Window->isVisible());
}

// The program reads the decimal separator again from this hook.
TEST_F(Form1Behaviour, ARegionalSettingsChangeReachesTheApplicationsHook)
{
    int Calls = 0;
    Application->SetOnSettingsChanged([&Calls](TObject* Sender) {
        EXPECT_EQ(Sender, Application);
        ++Calls;
    });
    QEvent Change(QEvent::LocaleChange);
    // sendEvent delivers at once, so the count is final when the call returns.
    QApplication::sendEvent(Window.get(), &Change);
    // The handler refers to the local counter while Application lives on after the test, so it has
    // to be removed before the counter goes.
    Application->SetOnSettingsChanged({});
    EXPECT_EQ(Calls, 1);
}

namespace {

// A typed text and the date it should give. Cases without the year expect the current one to be
// filled in.
struct TypedCase {
    const char* Text;
    int Year, Month, Day;   // 0: rejected
};

// Texts as a user of each regional setting would type them.
std::vector<TypedCase> TypedCasesForThisLocale()
{
    const int ThisYear = QDate::currentDate().year();
    const std::string Locale = QLocale::system().name().toStdString();
    // Under ru_RU the day comes first, so "1.2" is 1 February; the list after this one puts the
    // month first, where "2/1" is the same day.
    if (Locale == "ru_RU")
        return {
            {"21.04.2008 10:00", 2008, 4, 21},   // a typed time changes nothing
            {"1.2", ThisYear, 2, 1},
            {"  5 . 6 . 1999", 1999, 6, 5},
            {"31.12.9999", 9999, 12, 31},
            {"abc", 0, 0, 0},
            {"", 0, 0, 0},
            {"31.02.2000", 0, 0, 0},
            {"1.1.0050", 0, 0, 0},               // before the earliest date the picker holds
            {"%s%n%x", 0, 0, 0},
        };
    return {
        {"4/21/2008 10:00 PM", 2008, 4, 21},
        {"2/1", ThisYear, 2, 1},
        {"12/31/9999", 9999, 12, 31},
        {"21.04.2008", 0, 0, 0},
        {"abc", 0, 0, 0},
        {"%s%n%x", 0, 0, 0},
    };
}

}

TEST_F(Form1Behaviour, TypedTargetDateIsAcceptedOrRejectedWithTheErrorBox)
{
    // Gives Label1 a result to hold, so that a calculation set off by typing could be noticed.
    Window->Button1->click();
    const std::string Shown = CaptionOf(Window->Label1);
    for (const TypedCase& C : TypedCasesForThisLocale()) {
        SCOPED_TRACE(C.Text);
        // Taken anew for each text, because an accepted one moves the date that a later rejected
        // one must leave alone.
        const TDateTime Before = Window->DateTimePicker2->Date();
        const BoxSeen Box = AnswerErrorBox(Window.get(), [&] { TypeIntoTarget(*Window, C.Text); });
        const TCalendarDateTime After = DecodeDateTime(Window->DateTimePicker2->Date());
        EXPECT_EQ(ShownFreeText(Window->DateTimePicker2), nullptr);
        // Rejected: the box appears, the picker keeps its date, and the buttons work again once
        // the box is closed.
        if (C.Year == 0) {
            ASSERT_TRUE(Box.Shown);
            EXPECT_EQ(Box.Title, Application->Title());
            // The typed text is quoted unchanged: "%s%n%x" must come back with its percent signs.
            EXPECT_EQ(Box.Text, std::string("'").append(C.Text).append("' is not a valid date and time."));
            EXPECT_EQ(Box.Icon, QMessageBox::Critical);
            // Plain text, so that typed markup would be shown as typed.
            EXPECT_EQ(Box.Format, Qt::PlainText);
            EXPECT_TRUE(Box.WindowBlocked);
            EXPECT_FALSE(Box.ButtonsEnabled) << "nothing may press a button while the box is open";
            EXPECT_TRUE(Window->Button1->isEnabled());
            EXPECT_EQ(Window->focusWidget(), Window->DateTimePicker2) << "the focus returns to the picker";
            EXPECT_EQ(Window->DateTimePicker2->Date(), Before);
        } else {
            EXPECT_FALSE(Box.Shown) << Box.Text;
            EXPECT_EQ(After.Date.Year, C.Year);
            EXPECT_EQ(After.Date.Month, C.Month);
            EXPECT_EQ(After.Date.Day, C.Day);
            // Holds for "21.04.2008 10:00" too: the typed time is read over and the picker's own
            // time stays.
            EXPECT_EQ(After.MsOfDay, TargetTimeOfDay);
            // Qt's view of the date must agree with the picker's stored value checked above.
            EXPECT_EQ(Window->DateTimePicker2->date(), QDate(C.Year, C.Month, C.Day));
        }
        EXPECT_EQ(CaptionOf(Window->Label1), Shown) << "typing does not calculate";
    }
}

TEST_F(Form1Behaviour, EscAbandonsTypedTextAndTheBirthPickerTakesNone)
{
    const TDateTime Before = Window->DateTimePicker2->Date();
    const BoxSeen Box = AnswerErrorBox(Window.get(), [&] { TypeIntoTarget(*Window, "abc", Qt::Key_Escape); });
    EXPECT_FALSE(Box.Shown);
    EXPECT_EQ(Window->DateTimePicker2->Date(), Before);

    // The birth picker is given both ways of opening free text, F2 and letters, and must react to
    // neither.
    Window->DateTimePicker1->setFocus();
    QTest::keyClick(Window->DateTimePicker1, Qt::Key_F2);
    QTest::keyClicks(Window->DateTimePicker1, "abc");
    EXPECT_EQ(ShownFreeText(Window->DateTimePicker1), nullptr);
    EXPECT_EQ(Window->DateTimePicker1->Date(), BirthAtStart);
}

TEST_F(Form1Behaviour, TypingALetterOpensFreeTextAndLeavingTheFieldConvertsIt)
{
    Window->DateTimePicker2->setFocus();
    // A letter opens the free text without F2 and must also be its first character, not be lost in
    // opening it.
    QTest::keyClicks(Window->DateTimePicker2, "x");
    ASSERT_NE(ShownFreeText(Window->DateTimePicker2), nullptr);
    auto* Entry = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(Entry, nullptr);
    EXPECT_EQ(Entry->text(), "x");
    // No Return is sent: losing the focus alone converts the text, and the rejected "x" brings up
    // the box.
    const BoxSeen Box = AnswerErrorBox(Window.get(), [&] { Window->Button1->setFocus(Qt::TabFocusReason); });
    EXPECT_TRUE(Box.Shown);
    EXPECT_EQ(Box.Text, "'x' is not a valid date and time.");
    EXPECT_EQ(ShownFreeText(Window->DateTimePicker2), nullptr);
}
