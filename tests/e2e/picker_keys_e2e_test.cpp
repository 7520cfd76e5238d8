// Dates typed key by key into the real window's date fields after a click on
// them, as a user types them: where the focus ends up, what each field shows
// after every key and once committed, and what "Расчитать" counts. What a
// field shows is judged against the target field's free text (F2) in a second
// run of the program: showing the expected date, which the calculation tests
// check on their own, or holding the text expected while typing.

#include "clipboard.h"
#include "datetime.h"
#include "known_results.h"
#include "window_oracle.h"
#include "window_test.h"

#include <QDate>
#include <QLocale>

#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr TCalendarDate kBirthAtStart{1982, 1, 16};
// Label1's line: the day count and nothing else.
constexpr e2e::Rect kDayCountLine{60, 64, 280, 13};

enum class Control { birth, target, calculate };

std::ostream& operator<<(std::ostream& out, Control control)
{
    return out << (control == Control::birth ? "the birth field"
                   : control == Control::target ? "the target field"
                                                : "Расчитать");
}

e2e::Rect rectOf(Control control)
{
    return control == Control::birth ? oracle::kBirthPicker
         : control == Control::target ? oracle::kTargetPicker
                                      : oracle::kCalculateButton;
}

TCalendarDate addDays(TCalendarDate date, double days)
{
    return DecodeDateTime(EncodeDateTime(date, 0) + days).Date;
}

struct KeyRow {
    const char* locale;
    Control field;       // clicked on its first section, then typed into
    const char* text;    // typed character by character
    std::vector<const char*> keys; // then pressed, as X key names
    // The dates expected: a date, or kToday for the target's preset.
    TCalendarDate birth;
    TCalendarDate target;
    int targetDaysFromToday = 0; // added to the target when it is kToday
    Control focus;
    const char* then = "";       // typed after the keys ("\n" for Return)
    const char* pasted = nullptr; // held in the clipboard meanwhile
    // Where the click lands in the field: 6 pixels in, halfway down, unless told.
    int clickX = 6;
    int clickY = -1;
    int button = 1;               // 3 for the right button
    // Pressed after what is typed, which waits for the keys before it to be
    // taken (a menu closed).
    std::vector<const char*> after = {};
};

constexpr TCalendarDate kToday{0, 0, 0};

std::ostream& operator<<(std::ostream& out, const KeyRow& row)
{
    out << row.locale << ": into " << row.field << " at " << row.clickX << "," << row.clickY << " button "
        << row.button << " \"" << row.text << "\"";
    for (const char* key : row.keys)
        out << " " << key;
    out << " \"" << row.then << "\"";
    for (const char* key : row.after)
        out << " " << key;
    if (row.pasted)
        out << " with \"" << row.pasted << "\" in the clipboard";
    return out;
}

const KeyRow kRows[] = {
    // The separator typed after a full day ("21") confirms the step to the month.
    {"ru_RU.UTF-8", Control::birth, "21.04.1990", {}, {1990, 4, 21}, kToday, 0, Control::birth},
    {"ru_RU.UTF-8", Control::birth, "21.04.1990", {"Tab"}, {1990, 4, 21}, kToday, 0, Control::target},
    // A blank and a time after the date: nothing takes them, no button is pressed.
    {"ru_RU.UTF-8", Control::birth, "21.04.1990 10:00", {}, {1990, 4, 21}, kToday, 0, Control::birth},
    // Short numbers: the separator itself moves on; "2" fills the month.
    {"ru_RU.UTF-8", Control::birth, "1.2.2003", {}, {2003, 2, 1}, kToday, 0, Control::birth},
    // A two-digit year lies within the hundred years around this one, as in free text.
    {"ru_RU.UTF-8", Control::birth, "1.2.03", {"Tab"}, {2003, 2, 1}, kToday, 0, Control::target},
    {"ru_RU.UTF-8", Control::target, "1.2.2003", {"Tab"}, kBirthAtStart, {2003, 2, 1}, 0, Control::calculate},
    // Without F2: the blank goes on as free text from the date's start; the time changes nothing.
    {"ru_RU.UTF-8", Control::target, "21.04.2008 10:00", {"Return"}, kBirthAtStart, {2008, 4, 21}, 0,
     Control::target},
    {"ru_RU.UTF-8", Control::target, "21.04.2008 10:00", {"Tab"}, kBirthAtStart, {2008, 4, 21}, 0,
     Control::calculate},
    // The calendar: arrows move the day, Enter takes it, Esc takes the moves back.
    {"ru_RU.UTF-8", Control::target, "", {"F4", "Left", "Return"}, kBirthAtStart, kToday, -1, Control::target},
    {"ru_RU.UTF-8", Control::birth, "", {"alt+Down", "Down", "Return"}, {1982, 1, 23}, kToday, 0, Control::birth},
    {"ru_RU.UTF-8", Control::birth, "", {"F4", "Right", "Escape"}, kBirthAtStart, kToday, 0, Control::birth},
    {"de_DE.UTF-8", Control::birth, "21.04.1990", {"Tab"}, {1990, 4, 21}, kToday, 0, Control::target},
    {"C.UTF-8", Control::birth, "21 Apr 1990", {"Tab"}, {1990, 4, 21}, kToday, 0, Control::target},
    // "4" fills the month by itself.
    {"en_US.UTF-8", Control::birth, "4/21/1990", {}, {1990, 4, 21}, kToday, 0, Control::birth},
    {"en_US.UTF-8", Control::birth, "4/21/1990", {"Tab"}, {1990, 4, 21}, kToday, 0, Control::target},
    {"en_US.UTF-8", Control::target, "12/1/2003", {"Tab"}, kBirthAtStart, {2003, 12, 1}, 0, Control::calculate},
    {"en_US.UTF-8", Control::target, "4/21/2008 10:00 PM", {"Return"}, kBirthAtStart, {2008, 4, 21}, 0,
     Control::target},
    {"en_US.UTF-8", Control::target, "", {"F4", "Right", "Return"}, kBirthAtStart, kToday, 1, Control::target},
    // A separator of two characters (". ") counts once; the pattern's text
    // after the date is the field's, never the start of free text.
    {"hu_HU.UTF-8", Control::birth, "1990. 04. 21.", {}, {1990, 4, 21}, kToday, 0, Control::birth},
    {"hu_HU.UTF-8", Control::target, "2008.04.21.", {"Tab"}, kBirthAtStart, {2008, 4, 21}, 0, Control::calculate},
    {"ko_KR.UTF-8", Control::birth, "2003. 2. 1", {"Tab"}, {2003, 2, 1}, kToday, 0, Control::target},
    {"ko_KR.UTF-8", Control::target, "2008. 4. 21.", {"Return"}, kBirthAtStart, {2008, 4, 21}, 0, Control::target},
    {"bg_BG.UTF-8", Control::target, "21.04.1990 г.", {"Tab"}, kBirthAtStart, {1990, 4, 21}, 0, Control::calculate},
    {"bg_BG.UTF-8", Control::birth, "1/2/2003", {"Tab"}, {2003, 2, 1}, kToday, 0, Control::target},
    // Whichever of . / - and the blank a user writes ends a part.
    {"ru_RU.UTF-8", Control::birth, "1/2/2003", {}, {2003, 2, 1}, kToday, 0, Control::birth},
    {"ru_RU.UTF-8", Control::target, "21 04 1990", {"Return"}, kBirthAtStart, {1990, 4, 21}, 0, Control::target},
    {"en_US.UTF-8", Control::birth, "2.1.2003", {"Tab"}, {2003, 2, 1}, kToday, 0, Control::target},
    {"C.UTF-8", Control::birth, "1.2.2003", {"Tab"}, {2003, 2, 1}, kToday, 0, Control::target},
    {"C.UTF-8", Control::birth, "1-2-2003", {"Tab"}, {2003, 2, 1}, kToday, 0, Control::target},
    // The month's whole name.
    {"C.UTF-8", Control::target, "21 April 2008", {"Return"}, kBirthAtStart, {2008, 4, 21}, 0, Control::target},
    // Backspace right after the day moved on takes back its last digit.
    {"ru_RU.UTF-8", Control::birth, "21", {"BackSpace", "BackSpace", "3"}, {1982, 1, 3}, kToday, 0, Control::birth},
    // A digit with the calendar open chooses nothing: Enter takes the day it stands on.
    {"ru_RU.UTF-8", Control::birth, "", {"F4", "5", "Return"}, kBirthAtStart, kToday, 0, Control::birth},
    // A click on the frame, left, top or bottom, selects the part nearest to it and steps nothing.
    {"ru_RU.UTF-8", Control::birth, "", {}, kBirthAtStart, kToday, 0, Control::birth, "", nullptr, 1},
    {"ru_RU.UTF-8", Control::birth, "", {}, kBirthAtStart, kToday, 0, Control::birth, "", nullptr, 60, 0},
    {"en_US.UTF-8", Control::birth, "", {}, kBirthAtStart, kToday, 0, Control::birth, "", nullptr, 60, 20},
    // Shift+Tab comes into the first part, as Tab does.
    {"ru_RU.UTF-8", Control::birth, "", {"Tab", "shift+Tab"}, {1990, 4, 21}, kToday, 0, Control::birth, "21.04.1990"},
    {"en_US.UTF-8", Control::birth, "", {"Tab", "shift+Tab"}, {1990, 4, 21}, kToday, 0, Control::birth, "4/21/1990"},
    // A paste into the target is read as the same keys typed: any separator, ISO's order where the year comes first.
    {"ru_RU.UTF-8", Control::target, "", {"ctrl+v", "Return"}, kBirthAtStart, {2008, 4, 21}, 0, Control::target, "",
     "21/04/2008"},
    {"ru_RU.UTF-8", Control::target, "", {"shift+Insert", "Return"}, kBirthAtStart, {2008, 4, 21}, 0,
     Control::target, "", "21-04-2008"},
    {"ko_KR.UTF-8", Control::target, "", {"ctrl+v", "Return"}, kBirthAtStart, {2008, 4, 21}, 0, Control::target, "",
     "2008-04-21"},
    {"ru_RU.UTF-8", Control::target, "", {"F2"}, kBirthAtStart, {2008, 4, 21}, 0, Control::target, "21,04,2008\n"},
    // The birth field takes a paste with a time or the pattern's own text after the date, as typing does.
    {"ru_RU.UTF-8", Control::birth, "", {"ctrl+v"}, {1990, 4, 21}, kToday, 0, Control::birth, "", "21.04.1990 10:00"},
    {"ru_RU.UTF-8", Control::birth, "", {"shift+Insert", "Tab"}, {1990, 4, 21}, kToday, 0, Control::target, "",
     "21.04.1990 г."},
    // Ctrl+C and Ctrl+Insert copy the date shown, which the other field takes.
    {"ru_RU.UTF-8", Control::birth, "", {"ctrl+c", "Tab", "ctrl+v", "Return"}, kBirthAtStart, {1982, 1, 16}, 0,
     Control::target},
    {"en_US.UTF-8", Control::birth, "", {"ctrl+Insert", "Tab", "shift+Insert", "Return"}, kBirthAtStart,
     {1982, 1, 16}, 0, Control::target},
    // A right click offers Copy and Paste: the second pastes as Ctrl+V does.
    {"ru_RU.UTF-8", Control::target, "", {"Down", "Down", "Return", "Return"}, kBirthAtStart, {2008, 4, 21}, 0,
     Control::target, "", "21.04.2008", 6, -1, 3},
    // Its first, Копировать, copies the date shown, which the other field takes.
    {"ru_RU.UTF-8", Control::birth, "", {"Down", "Return"}, kBirthAtStart, {1982, 1, 16}, 0, Control::target, "\t",
     nullptr, 6, -1, 3, {"ctrl+v", "Return"}},
    // The month's name, in full or short, where the field shows its number.
    {"ru_RU.UTF-8", Control::birth, "21 апреля 1990", {"Tab"}, {1990, 4, 21}, kToday, 0, Control::target},
    {"en_US.UTF-8", Control::target, "Apr. 21, 2008", {"Return"}, kBirthAtStart, {2008, 4, 21}, 0,
     Control::target},
};

// What a run shows of one control, sampled for a while: a focused date field
// shows a selected section or a blinking cursor, so one sample may miss it.
std::vector<e2e::Image> samples(ProgramRun& run, Control control)
{
    std::vector<e2e::Image> shots;
    for (int i = 0; i < 25; ++i) {
        shots.push_back(run.capture(rectOf(control)));
        std::this_thread::sleep_for(50ms);
    }
    return shots;
}

// A fresh program for each row, under the row's locale.
template <class Row>
class RowRuns : public testing::TestWithParam<Row> {
protected:
    void SetUp() override
    {
        m_startDay = today();
        ASSERT_TRUE(toolsAndLocaleReady(locale()));
    }

    std::string locale() const { return this->GetParam().locale; }

    void start(std::optional<ProgramRun>& run)
    {
        run.reset();
        try {
            run.emplace(locale());
            run->focus();
        } catch (const std::exception& error) {
            FAIL() << error.what();
        }
    }

    // Clicks "Расчитать" and waits until whatever it changes is at rest.
    static void calculate(ProgramRun& run)
    {
        run.click(oracle::kCalculateButton);
        ASSERT_TRUE(run.settle(oracle::kResultArea));
    }

    // Puts date into the target field as free text.
    void typeTarget(ProgramRun& run, TCalendarDate date)
    {
        run.clickAt(oracle::kTargetDateText);
        run.pressKeys({"F2"});
        run.typeText(typedDate(locale(), date));
        run.pressKeys({"Return"});
    }

    // Puts date into the target field as free text and calculates; what the
    // field then shows, without the focus.
    e2e::Image targetShowing(ProgramRun& run, TCalendarDate date)
    {
        typeTarget(run, date);
        calculate(run);
        return run.capture(oracle::kTargetPicker);
    }

    TCalendarDate m_startDay{};
};

template <class Row>
std::string rowName(const testing::TestParamInfo<Row>& info)
{
    const std::string locale = info.param.locale;
    return locale.substr(0, locale.find('.')) + "_" + std::to_string(info.index);
}

class TypedKeys : public RowRuns<KeyRow> {};

TEST_P(TypedKeys, LandInTheFieldTypedInto)
{
    const KeyRow& row = GetParam();
    const TCalendarDate birth = row.birth;
    const TCalendarDate target = row.target == kToday ? addDays(m_startDay, row.targetDaysFromToday) : row.target;

    std::optional<ProgramRun> run;
    ASSERT_NO_FATAL_FAILURE(start(run));
    std::optional<Clipboard> clipboard;
    if (row.pasted)
        clipboard.emplace(run->display(), row.pasted);
    const e2e::Rect field = rectOf(row.field);
    // A right click's menu opens below and right of the pointer once the press is read: the keys wait for it.
    const e2e::Rect menu{field.x + row.clickX + 8, field.y + field.height, 60, 16};
    const e2e::Image beforeMenu = run->capture(menu);
    run->clickAt(field.x + row.clickX, field.y + (row.clickY < 0 ? field.height / 2 : row.clickY), row.button);
    if (row.button == 3) {
        ASSERT_TRUE(run->waitForChange(menu, beforeMenu)) << "no menu opened on the right click";
    }
    if (*row.text)
        run->typeText(row.text);
    if (!row.keys.empty())
        run->pressKeys({row.keys.begin(), row.keys.end()});
    if (*row.then)
        run->typeText(row.then);
    if (!row.after.empty())
        run->pressKeys({row.after.begin(), row.after.end()});
    ASSERT_TRUE(run->settle(oracle::kResultArea));
    clipboard.reset();
    const Control controls[] = {Control::birth, Control::target, Control::calculate};
    std::vector<std::vector<e2e::Image>> typed;
    for (const Control control : controls)
        typed.push_back(samples(*run, control));

    // "Расчитать" takes the focus: the fields show their dates without it.
    const e2e::Image before = run->capture(oracle::kResultArea);
    run->click(oracle::kCalculateButton);
    ASSERT_TRUE(run->waitForChange(oracle::kResultArea, before)) << "no result 5 s after the click on Расчитать";
    const e2e::Image dayCount = run->capture(kDayCountLine);
    std::vector<e2e::Image> unfocused;
    for (const Control control : controls)
        unfocused.push_back(run->capture(rectOf(control)));

    for (std::size_t i = 0; i < std::size(controls); ++i) {
        // A focused field looks different from itself without the focus; the
        // button looks the same, focused in both.
        bool differs = false;
        for (const e2e::Image& shot : typed[i])
            differs = differs || !(shot == unfocused[i]);
        const bool focused = controls[i] == Control::calculate ? !differs : differs;
        EXPECT_EQ(focused, controls[i] == row.focus)
            << controls[i] << (focused ? " has" : " does not have") << " the focus; expected on " << row.focus;
    }

    // A second run: the birth date untouched, the target typed as free text.
    std::optional<ProgramRun> reference;
    ASSERT_NO_FATAL_FAILURE(start(reference));
    EXPECT_TRUE(targetShowing(*reference, birth) == unfocused[0]) << "the birth field does not show the expected date";
    EXPECT_TRUE(targetShowing(*reference, target) == unfocused[1]) << "the target field does not show the expected date";
    // The same count of days from the birth date at start.
    targetShowing(*reference, addDays(kBirthAtStart, EncodeDateTime(target, 0) - EncodeDateTime(birth, 0)));
    EXPECT_TRUE(reference->capture(kDayCountLine) == dayCount) << "Расчитать counts other days than expected";

    if (today() != m_startDay)
        GTEST_SKIP() << "the date changed while the test ran";
}

INSTANTIATE_TEST_SUITE_P(Rows, TypedKeys, testing::ValuesIn(kRows), rowName<KeyRow>);

// A field's text under locale with each "{n}" the month n as the locale's
// short date format shows it: "Apr", "04" or "4", as the platform's release
// writes that format.
std::string asShown(const std::string& locale, const std::string& text)
{
    const QLocale regional(QString::fromStdString(locale.substr(0, locale.find('.'))));
    const QString pattern = regional.dateFormat(QLocale::ShortFormat);
    QString month;
    bool quoted = false;
    for (const QChar c : pattern) {
        quoted = c == u'\'' ? !quoted : quoted;
        if (!quoted && c == u'M')
            month += c;
        else if (!month.isEmpty())
            break;
    }
    std::string shown = text;
    for (std::size_t open = shown.find('{'); open != std::string::npos; open = shown.find('{', open)) {
        const std::size_t close = shown.find('}', open);
        const int number = std::stoi(shown.substr(open + 1, close - open - 1));
        const std::string name = regional.toString(QDate(2000, number, 1), month).toStdString();
        shown.replace(open, close - open + 1, name);
        open += name.size();
    }
    return shown;
}

// Dates typed key by key into a field that holds another date, after a click
// on one of its parts. After every key the field must show exactly the text
// expected, with the selected part in brackets ("29.[0].1982"). What the
// field shows is judged against a second run in which the target field's own
// free-text line shows that text, typed in and selected with Shift+Right:
// another path through Qt's drawing of a line of text. After Tab the field
// shows the committed date, judged against the free-text date as above.
struct PartKeysRow {
    const char* locale;
    TCalendarDate held;   // put into the target field as free text first
    const char* clicked;  // shown after the click: on the first part, or right of the text
    // A character to type or an X key name, and what the field shows after it
    // ("{n}" as asShown reads it).
    std::vector<std::pair<const char*, const char*>> keys;
    TCalendarDate expected;
};

std::ostream& operator<<(std::ostream& out, const PartKeysRow& row)
{
    out << row.locale << ":";
    for (const auto& step : row.keys)
        out << " " << step.first;
    return out;
}

const PartKeysRow kPartKeysRows[] = {
    {"ru_RU.UTF-8", {1982, 1, 16}, "[16].01.1982",
     {{"2", "[2].01.1982"}, {"9", "29.[01].1982"}, {".", "29.[01].1982"}, {"0", "29.[0].1982"},
      {"2", "29.02.[1982]"}, {".", "29.02.[1982]"}, {"2", "29.02.[2]"}, {"0", "29.02.[20]"},
      {"2", "29.02.[202]"}, {"4", "29.02.[2024]"}, {"Tab", "29.02.2024"}},
     {2024, 2, 29}},
    {"de_DE.UTF-8", {1982, 1, 16}, "[16].01.1982",
     {{"2", "[2].01.1982"}, {"9", "29.[01].1982"}, {".", "29.[01].1982"}, {"0", "29.[0].1982"},
      {"2", "29.02.[1982]"}, {".", "29.02.[1982]"}, {"2", "29.02.[2]"}, {"0", "29.02.[20]"},
      {"2", "29.02.[202]"}, {"4", "29.02.[2024]"}, {"Tab", "29.02.2024"}},
     {2024, 2, 29}},
    {"ru_RU.UTF-8", {1982, 4, 10}, "[10].04.1982",
     {{"3", "[3].04.1982"}, {"1", "31.[04].1982"}, {".", "31.[04].1982"}, {"0", "31.[0].1982"},
      {"5", "31.05.[1982]"}, {".", "31.05.[1982]"}, {"1", "31.05.[1]"}, {"9", "31.05.[19]"},
      {"9", "31.05.[199]"}, {"0", "31.05.[1990]"}, {"Tab", "31.05.1990"}},
     {1990, 5, 31}},
    {"ru_RU.UTF-8", {2001, 4, 30}, "[30].04.2001",
     {{"3", "[3].04.2001"}, {"1", "31.[04].2001"}, {".", "31.[04].2001"}, {"1", "31.[1].2001"},
      {"2", "31.12.[2001]"}, {".", "31.12.[2001]"}, {"2", "31.12.[2]"}, {"0", "31.12.[20]"},
      {"0", "31.12.[200]"}, {"1", "31.12.[2001]"}, {"Tab", "31.12.2001"}},
     {2001, 12, 31}},
    // The "0" that Qt's own field rejected shifted every later digit.
    {"ru_RU.UTF-8", {1982, 2, 10}, "[10].02.1982",
     {{"3", "[3].02.1982"}, {"0", "30.[02].1982"}, {".", "30.[02].1982"}, {"0", "30.[0].1982"},
      {"3", "30.03.[1982]"}, {".", "30.03.[1982]"}, {"1", "30.03.[1]"}, {"9", "30.03.[19]"},
      {"9", "30.03.[199]"}, {"0", "30.03.[1990]"}, {"Tab", "30.03.1990"}},
     {1990, 3, 30}},
    {"en_US.UTF-8", {1982, 1, 16}, "[1]/16/1982",
     {{"2", "2/[16]/1982"}, {"/", "2/[16]/1982"}, {"2", "2/[2]/1982"}, {"9", "2/29/[1982]"},
      {"/", "2/29/[1982]"}, {"2", "2/29/[2]"}, {"0", "2/29/[20]"}, {"2", "2/29/[202]"}, {"4", "2/29/[2024]"},
      {"Tab", "2/29/2024"}},
     {2024, 2, 29}},
    // No 31 or 30 February: the month's last day once committed.
    {"en_US.UTF-8", {1982, 1, 16}, "[1]/16/1982",
     {{"2", "2/[16]/1982"}, {"/", "2/[16]/1982"}, {"3", "2/[3]/1982"}, {"1", "2/31/[1982]"},
      {"/", "2/31/[1982]"}, {"2", "2/31/[2]"}, {"0", "2/31/[20]"}, {"0", "2/31/[200]"}, {"3", "2/31/[2003]"},
      {"Tab", "2/28/2003"}},
     {2003, 2, 28}},
    {"en_US.UTF-8", {1982, 1, 16}, "[1]/16/1982",
     {{"2", "2/[16]/1982"}, {"/", "2/[16]/1982"}, {"3", "2/[3]/1982"}, {"0", "2/30/[1982]"},
      {"/", "2/30/[1982]"}, {"2", "2/30/[2]"}, {"0", "2/30/[20]"}, {"2", "2/30/[202]"}, {"4", "2/30/[2024]"},
      {"Tab", "2/29/2024"}},
     {2024, 2, 29}},
    // Right selects the next part; after a part that moved on by itself it confirms the move.
    {"ru_RU.UTF-8", {1982, 1, 16}, "[16].01.1982",
     {{"4", "04.[01].1982"}, {"Right", "04.[01].1982"}, {"3", "04.03.[1982]"}, {"Right", "04.03.[1982]"},
      {"1", "04.03.[1]"}, {"9", "04.03.[19]"}, {"9", "04.03.[199]"}, {"9", "04.03.[1999]"},
      {"Left", "04.[03].1999"}, {"Home", "[04].03.1999"}, {"End", "04.03.[1999]"}, {"Tab", "04.03.1999"}},
     {1999, 3, 4}},
    // A year below the range shows as typed, then the range's first year.
    {"ru_RU.UTF-8", {1982, 1, 16}, "16.01.[1982]",
     {{"0", "16.01.[0]"}, {"0", "16.01.[00]"}, {"9", "16.01.[009]"}, {"9", "16.01.[0099]"},
      {"Tab", "16.01.0100"}},
     {100, 1, 16}},
    // Backspace never empties a part.
    {"ru_RU.UTF-8", {1982, 1, 16}, "[16].01.1982",
     {{"BackSpace", "[16].01.1982"}, {"2", "[2].01.1982"}, {"BackSpace", "[16].01.1982"}, {"2", "[2].01.1982"},
      {"1", "21.[01].1982"}, {"0", "21.[0].1982"}, {"BackSpace", "21.[01].1982"}, {"Up", "21.[02].1982"},
      {"Delete", "21.[02].1982"}, {"Tab", "21.02.1982"}},
     {1982, 2, 21}},
    // A separator of two characters counts once, typed whole or in part.
    {"hu_HU.UTF-8", {1982, 1, 16}, "[1982]. 01. 16.",
     {{"2", "[2]. 01. 16."}, {"0", "[20]. 01. 16."}, {"0", "[200]. 01. 16."}, {"8", "2008. [01]. 16."},
      {".", "2008. [01]. 16."}, {" ", "2008. [01]. 16."}, {"4", "2008. 04. [16]."}, {".", "2008. 04. [16]."},
      {"2", "2008. 04. [2]."}, {"1", "2008. 04. [21]."}, {".", "2008. 04. [21]."}, {"Tab", "2008. 04. 21."}},
     {2008, 4, 21}},
    // A month left at "0" shows the first it can hold.
    {"ru_RU.UTF-8", {1982, 1, 16}, "[16].01.1982",
     {{"2", "[2].01.1982"}, {"1", "21.[01].1982"}, {"0", "21.[0].1982"}, {"End", "21.01.[1982]"},
      {"1", "21.01.[1]"}, {"9", "21.01.[19]"}, {"9", "21.01.[199]"}, {"9", "21.01.[1999]"}, {"Tab", "21.01.1999"}},
     {1999, 1, 21}},
    // Digits choose the month, whether the C locale shows it by name or as a
    // number ({n}: month n as shown); the free text then takes the field's own text.
    {"C.UTF-8", {1982, 1, 16}, "[16] {1} 1982",
     {{"2", "[2] {1} 1982"}, {"1", "21 [{1}] 1982"}, {" ", "21 [{1}] 1982"}, {"4", "21 {4} [1982]"},
      {" ", "21 {4} [1982]"}, {"1", "21 {4} [1]"}, {"9", "21 {4} [19]"}, {"9", "21 {4} [199]"},
      {"0", "21 {4} [1990]"}, {"Tab", "21 {4} 1990"}},
     {1990, 4, 21}},
};

bool isKeyName(const char* key)
{
    return std::string_view(key).size() > 1;
}

class PartKeys : public RowRuns<PartKeysRow> {
protected:
    // Whether the target field's free text, holding the text shown with the
    // part in brackets selected, looks like picture: sampled while its caret
    // blinks, as the field itself shows no caret.
    bool freeTextShows(ProgramRun& run, const std::string& shown, const e2e::Image& picture)
    {
        const std::size_t open = shown.find('[');
        const std::size_t close = shown.find(']');
        std::string text = shown;
        text.erase(close, 1);
        text.erase(open, 1);
        run.pressKeys({"F2"});
        run.typeText(text);
        std::vector<std::string> keys{"Home"};
        keys.insert(keys.end(), open, "Right");
        keys.insert(keys.end(), close - open - 1, "shift+Right");
        run.pressKeys(keys);
        run.settle(oracle::kResultArea);
        bool same = false;
        for (int i = 0; i < 25 && !same; ++i) {
            same = run.capture(oracle::kTargetPicker) == picture;
            std::this_thread::sleep_for(50ms);
        }
        run.pressKeys({"Escape"});
        run.settle(oracle::kTargetPicker);
        return same;
    }

};

TEST_P(PartKeys, ShowWhatWasTypedAfterEveryKeyAndKeepTheDate)
{
    const PartKeysRow& row = GetParam();
    std::optional<ProgramRun> run;
    ASSERT_NO_FATAL_FAILURE(start(run));
    const e2e::Rect field = oracle::kTargetPicker;
    typeTarget(*run, row.held);
    // A click on the first part, or right of the text: the last part.
    const bool firstPart = row.clicked[0] == '[';
    run->clickAt(field.x + (firstPart ? 6 : 140), field.y + field.height / 2);
    ASSERT_TRUE(run->settle(field));
    std::vector<e2e::Image> shown{run->capture(field)};
    // No caret blinks in a part: the focused field stands still.
    for (int i = 0; i < 12; ++i) {
        std::this_thread::sleep_for(100ms);
        EXPECT_TRUE(run->capture(field) == shown.front()) << "the focused field's picture changes by itself";
    }
    for (const auto& [key, shows] : row.keys) {
        if (isKeyName(key))
            run->pressKeys({key});
        else
            run->typeText(key);
        ASSERT_TRUE(run->settle(field));
        shown.push_back(run->capture(field));
    }
    // The committed date is the one counted.
    const e2e::Image before = run->capture(oracle::kResultArea);
    run->click(oracle::kCalculateButton);
    ASSERT_TRUE(run->waitForChange(oracle::kResultArea, before)) << "no result after the click on Расчитать";
    const e2e::Image dayCount = run->capture(kDayCountLine);
    const e2e::Image committed = run->capture(field);
    if (std::string_view(row.locale).starts_with("C")) {
        // The field's own text read back as free text: no error box, the same date.
        run->clickAt(oracle::kTargetDateText);
        run->pressKeys({"F2", "Return"});
        const e2e::WindowId box = run->connection().waitForWindow(
            run->process().pid(), 1s, [&](e2e::WindowId window) { return window != run->window(); });
        EXPECT_EQ(box, e2e::kNoWindow) << "F2 and Enter on the field's own text bring up an error box";
        run->click(oracle::kCalculateButton);
        ASSERT_TRUE(run->settle(oracle::kResultArea));
        EXPECT_TRUE(run->capture(field) == committed) << "F2 and Enter on the field's own text changed it";
    }

    std::optional<ProgramRun> reference;
    ASSERT_NO_FATAL_FAILURE(start(reference));
    typeTarget(*reference, row.held);
    ASSERT_TRUE(reference->settle(field));
    std::string keys = "the click";
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::string shows = asShown(row.locale, i == 0 ? row.clicked : row.keys[i - 1].second);
        if (i > 0)
            keys += std::string(" ") + row.keys[i - 1].first;
        // Once committed the field has no selection: judged below.
        if (shows.find('[') == std::string::npos)
            continue;
        EXPECT_TRUE(freeTextShows(*reference, shows, shown[i]))
            << "after " << keys << " the field does not show " << shows;
    }
    // The birth date is the one at start in both runs, so the day counts compare.
    EXPECT_TRUE(targetShowing(*reference, row.expected) == committed)
        << "the field does not show the date expected once committed";
    EXPECT_TRUE(reference->capture(kDayCountLine) == dayCount) << "Расчитать counts other days than expected";

    if (today() != m_startDay)
        GTEST_SKIP() << "the date changed while the test ran";
}

INSTANTIATE_TEST_SUITE_P(Rows, PartKeys, testing::ValuesIn(kPartKeysRows), rowName<PartKeysRow>);

// The wheel over a field other than the focused one changes no date.
class PickerWheel : public WindowTest {};

TEST_P(PickerWheel, StepsOnlyTheFocusedField)
{
    const e2e::Rect birth = oracle::kBirthPicker;
    const e2e::Rect target = oracle::kTargetPicker;
    // Both fields as they show without the focus, before and after.
    const auto calculate = [&] {
        run().click(oracle::kCalculateButton);
        return run().settle(oracle::kResultArea);
    };
    run().focus();
    ASSERT_TRUE(calculate());
    const e2e::Image birthBefore = run().capture(birth);
    const e2e::Image targetBefore = run().capture(target);

    run().clickAt(birth.x + 6, birth.y + birth.height / 2);
    for (const int button : {4, 4, 5, 4})
        run().clickAt(target.x + 40, target.y + target.height / 2, button);
    run().clickAt(birth.x + 40, birth.y + birth.height / 2, 4);
    ASSERT_TRUE(calculate());

    EXPECT_TRUE(run().capture(target) == targetBefore) << "the wheel changed the unfocused target field";
    EXPECT_FALSE(run().capture(birth) == birthBefore) << "the wheel did not step the focused birth field";
}

INSTANTIATE_TEST_SUITE_P(Locales, PickerWheel, testing::Values("ru_RU.UTF-8", "en_US.UTF-8"), localeTestName);

}
