// Dates typed key by key into the real window's date fields after a click on
// them, as a user types them: where the focus ends up, what each field then
// shows and what "Расчитать" counts. What a field shows is judged against the
// target field showing the expected date after free text (F2), which the
// calculation tests check on their own, in a second run of the program.

#include "datetime.h"
#include "todays_result.h"
#include "window_oracle.h"
#include "window_test.h"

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
};

constexpr TCalendarDate kToday{0, 0, 0};

std::ostream& operator<<(std::ostream& out, const KeyRow& row)
{
    out << row.locale << ": into " << row.field << " \"" << row.text << "\"";
    for (const char* key : row.keys)
        out << " " << key;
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

class TypedKeys : public testing::TestWithParam<KeyRow> {
protected:
    void SetUp() override
    {
        m_startDay = today();
        ASSERT_TRUE(toolsAndLocaleReady(GetParam().locale));
    }

    void start(std::optional<ProgramRun>& run)
    {
        run.reset();
        try {
            run.emplace(GetParam().locale);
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

    // Puts date into the target field as free text and calculates; what the
    // field then shows, without the focus.
    e2e::Image targetShowing(ProgramRun& run, TCalendarDate date)
    {
        run.clickAt(oracle::kTargetDateText);
        run.pressKeys({"F2"});
        run.typeText(typedDate(GetParam().locale, date));
        run.pressKeys({"Return"});
        calculate(run);
        return run.capture(oracle::kTargetPicker);
    }

    TCalendarDate m_startDay{};
};

TEST_P(TypedKeys, LandInTheFieldTypedInto)
{
    const KeyRow& row = GetParam();
    const TCalendarDate birth = row.birth;
    const TCalendarDate target = row.target == kToday ? addDays(m_startDay, row.targetDaysFromToday) : row.target;

    std::optional<ProgramRun> run;
    ASSERT_NO_FATAL_FAILURE(start(run));
    const e2e::Rect field = rectOf(row.field);
    run->clickAt(field.x + 6, field.y + field.height / 2);
    if (*row.text)
        run->typeText(row.text);
    if (!row.keys.empty())
        run->pressKeys({row.keys.begin(), row.keys.end()});
    ASSERT_TRUE(run->settle(oracle::kResultArea));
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

std::string rowName(const testing::TestParamInfo<KeyRow>& info)
{
    const std::string locale = info.param.locale;
    return locale.substr(0, locale.find('.')) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Rows, TypedKeys, testing::ValuesIn(kRows), rowName);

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
