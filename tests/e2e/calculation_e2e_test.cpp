// "Расчитать" on the real window: the texts and bars that typed target dates
// show, and which keys calculate. The expected texts and bars, their places
// and their colours come from tables written down apart from the program.

#include "child_process.h"
#include "clipboard.h"
#include "drawn_text.h"
#include "program_environment.h"
#include "screen_checks.h"
#include "temporary_directory.h"
#include "known_results.h"
#include "window_oracle.h"
#include "window_test.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Every segment lit in its own colour or not at all, as known says; all three
// "0" marks and the four result texts there.
void expectResult(const e2e::Image& screen, e2e::Rgb background, const KnownResult& known)
{
    expectSegments(screen, background, shownControls(known));
    for (const oracle::ZeroMark& mark : oracle::kZeroMarks)
        EXPECT_TRUE(hasDarkText(screen, mark.rect, 8)) << mark.name;
    for (const e2e::Rect& text : oracle::kResultTextStarts)
        EXPECT_TRUE(hasDarkText(screen, text, 20)) << "result text at " << text;
}

// The four result texts, each as the window's font draws it.
void expectTexts(const e2e::Image& screen, const KnownResult& known, char separator)
{
    const std::string texts[] = {std::string(known.dayCount), withSeparator(known.percentTexts[0], separator),
                                 withSeparator(known.percentTexts[1], separator),
                                 withSeparator(known.percentTexts[2], separator)};
    for (std::size_t row = 0; row < 4; ++row) {
        const e2e::Rect start = oracle::kResultTextStarts[row];
        const e2e::Rect line{start.x, start.y, oracle::kResultArea.width - start.x, start.height};
        const e2e::Image drawn = drawnText(texts[row]);
        EXPECT_TRUE(inkPattern(screen, line) == inkPattern(drawn, {0, 0, drawn.width(), drawn.height()}))
            << "the line at " << line << " does not read \"" << texts[row] << "\"";
    }
}

// The lines of text in a message box, read without knowing its font: each
// line's columns as the rows of the line that are drawn in them (text or
// its smoothed edge). A column
// dark only in a line's lowest two rows holds a dot ("." or one of "…"),
// one dark only in its upper half an apostrophe.
class BoxText {
public:
    enum class Column { Blank, Dot, Apostrophe, Letter };

    explicit BoxText(const e2e::Image& box)
    {
        const auto drawn = [&](int x, int y) {
            const e2e::Rgb c = box.at(x, y);
            return c.r + c.g + c.b < 600;
        };
        // The text begins right of the stop icon, the box's only red, and of
        // the icon's shadow: past the first column with nothing drawn in it.
        int left = 0;
        for (int y = 0; y < box.height(); ++y) {
            for (int x = 0; x < box.width(); ++x) {
                const e2e::Rgb c = box.at(x, y);
                if (c.r > 150 && c.g < 80 && c.b < 80)
                    left = std::max(left, x + 1);
            }
        }
        const auto columnDrawn = [&](int x) {
            for (int y = 0; y < box.height(); ++y) {
                if (drawn(x, y))
                    return true;
            }
            return false;
        };
        while (left < box.width() && columnDrawn(left))
            ++left;
        // Bands of rows with dark pixels: the lines, and lowest of all the button.
        for (int y = 0; y < box.height();) {
            const auto rowDark = [&](int row) {
                for (int x = left; x < box.width(); ++x) {
                    if (drawn(x, row))
                        return true;
                }
                return false;
            };
            if (!rowDark(y)) {
                ++y;
                continue;
            }
            int bottom = y;
            while (bottom + 1 < box.height() && rowDark(bottom + 1))
                ++bottom;
            {
                std::vector<Column> line;
                for (int x = left; x < box.width(); ++x) {
                    int top = bottom + 1;
                    int lowest = y - 1;
                    for (int row = y; row <= bottom; ++row) {
                        if (drawn(x, row)) {
                            top = std::min(top, row);
                            lowest = std::max(lowest, row);
                        }
                    }
                    line.push_back(lowest < y ? Column::Blank
                                   : top >= bottom - 1 ? Column::Dot
                                   : 2 * lowest < y + bottom ? Column::Apostrophe
                                                      : Column::Letter);
                }
                m_lines.push_back(std::move(line));
            }
            y = bottom + 1;
        }
        if (!m_lines.empty())
            m_lines.pop_back();
    }


    // Whether a line holds three dots side by side with nothing but blanks
    // between them: an ellipsis.
    bool showsAnEllipsis() const
    {
        for (const std::vector<Column>& line : m_lines) {
            int dots = 0;
            for (std::size_t x = 0; x < line.size(); ++x) {
                if (line[x] == Column::Dot && (x == 0 || line[x - 1] != Column::Dot))
                    ++dots;
                else if (line[x] != Column::Dot && line[x] != Column::Blank)
                    dots = 0;
                if (dots == 3)
                    return true;
            }
        }
        return false;
    }

    // Whether an apostrophe follows a letter and a blank follows it: the
    // quoted text's closing one.
    bool showsAClosingApostrophe() const
    {
        for (const std::vector<Column>& line : m_lines) {
            for (std::size_t x = 3; x + 2 < line.size(); ++x) {
                // At most two columns of the glyphs' bearings between them.
                const bool afterALetter = line[x - 1] == Column::Letter
                    || (line[x - 1] == Column::Blank && line[x - 2] == Column::Letter)
                    || (line[x - 1] == Column::Blank && line[x - 2] == Column::Blank && line[x - 3] == Column::Letter);
                if (line[x] == Column::Apostrophe && afterALetter) {
                    std::size_t end = x;
                    while (end < line.size() && line[end] == Column::Apostrophe)
                        ++end;
                    if (end + 1 < line.size() && line[end] == Column::Blank && line[end + 1] == Column::Blank)
                        return true;
                }
            }
        }
        return false;
    }

    // Whether the last line ends in a full stop.
    bool endsWithAFullStop() const
    {
        if (m_lines.empty())
            return false;
        const std::vector<Column>& last = m_lines.back();
        const auto end = std::find_if(last.rbegin(), last.rend(), [](Column c) { return c != Column::Blank; });
        return end != last.rend() && *end == Column::Dot;
    }

private:
    std::vector<std::vector<Column>> m_lines;
};

class Calculation : public WindowTest {
protected:
    void SetUp() override
    {
        m_startDay = today();
        WindowTest::SetUp();
    }

    bool midnightPassed() const { return today() != m_startDay; }
    TCalendarDate startDay() const { return m_startDay; }

    // Clicks "Расчитать" and waits for the result area to change and come to rest.
    testing::AssertionResult calculate()
    {
        const e2e::Image before = run().capture(oracle::kResultArea);
        run().click(oracle::kCalculateButton);
        if (!run().waitForChange(oracle::kResultArea, before))
            return testing::AssertionFailure() << "no new result 5 s after the click on Расчитать";
        return testing::AssertionSuccess();
    }

    // Types text into the target picker's free-text field and commits it with Enter.
    void typeTargetDate(const std::string& text)
    {
        run().focus();
        run().clickAt(oracle::kTargetDateText);
        run().pressKeys({"F2"});
        run().typeText(text);
        run().pressKeys({"Return"});
    }

    // The error box that the program opened since the start; kNoWindow if none within 5 s.
    e2e::WindowId waitForErrorBox()
    {
        return run().connection().waitForWindow(run().process().pid(), 5s,
                                                [&](e2e::WindowId window) { return window != run().window(); });
    }

private:
    TCalendarDate m_startDay{};
};

// Each typed date replaces the result before it: bars on both sides, full
// bars, and only the marks.
TEST_P(Calculation, TypedDatesLightTheirBarsAndAllZeroMarks)
{
    ASSERT_TRUE(calculate());
    for (const KnownResult& known : {kAtStart, kOneWeek, kEqualDates}) {
        const std::string typed = typedDate(GetParam(), known.target);
        typeTargetDate(typed);
        ASSERT_TRUE(calculate()) << "after typing " << typed;
        const e2e::Image screen = run().screenshot();
        expectResult(screen, run().background(), known);
        expectTexts(screen, known, GetParam().starts_with("ru_RU") || GetParam().starts_with("de_DE") ? ',' : '.');
    }
}

TEST_P(Calculation, SecondClickShowsTheSameResult)
{
    ASSERT_TRUE(calculate());
    const e2e::Image first = run().capture(oracle::kResultArea);

    run().click(oracle::kCalculateButton);
    ASSERT_TRUE(run().settle(oracle::kResultArea));

    EXPECT_TRUE(run().capture(oracle::kResultArea) == first) << "the second calculation shows something else";
}

TEST_P(Calculation, RejectedTypedDateBringsUpTheErrorBoxAndKeepsTheTarget)
{
    ASSERT_TRUE(calculate());
    const e2e::Image todays = run().capture(oracle::kResultArea);

    typeTargetDate("abc");
    e2e::XConnection& connection = run().connection();
    const e2e::WindowId box = waitForErrorBox();
    ASSERT_NE(box, e2e::kNoWindow) << "no error box within 5 s of typing abc";
    EXPECT_EQ(connection.textProperty(box, "WM_NAME"), oracle::kApplicationTitle);

    connection.focus(box);
    ASSERT_TRUE(connection.ping(box, 5s));
    run().pressKeys({"Return"});
    ASSERT_TRUE(connection.waitForWindowGone(box, 5s)) << "the error box stayed open after Enter";

    run().click(oracle::kCalculateButton);
    ASSERT_TRUE(run().settle(oracle::kResultArea));
    EXPECT_TRUE(run().capture(oracle::kResultArea) == todays) << "the rejected text changed the target date";
}

// The first picture of the target picker that the window showed is the one it
// shows once today's date has been typed into it and the focus has left it.
TEST_P(Calculation, FirstPaintedFrameShowsTodayAsTarget)
{
    const e2e::Rect picker = oracle::kTargetPicker;
    const auto fullyPainted = [&](const e2e::Image& frame) {
        for (int y = picker.y; y < picker.y + picker.height; ++y) {
            for (int x = picker.x; x < picker.x + picker.width; ++x) {
                if (frame.at(x, y) == e2e::XConnection::kUnpainted)
                    return false;
            }
        }
        return true;
    };
    const std::vector<e2e::Image>& frames = run().startFrames();
    const auto first = std::find_if(frames.begin(), frames.end(), fullyPainted);
    ASSERT_NE(first, frames.end()) << "the target picker was never painted whole";

    typeTargetDate(typedDate(GetParam(), startDay()));
    run().pressKeys({"Tab"});
    ASSERT_TRUE(run().settle(picker));
    const e2e::Image typed = run().capture(picker);
    if (midnightPassed())
        GTEST_SKIP() << "the date changed while the test ran";
    for (int y = 0; y < picker.height; ++y) {
        for (int x = 0; x < picker.width; ++x)
            ASSERT_EQ(first->at(picker.x + x, picker.y + y), typed.at(x, y)) << "at " << x << "," << y << " of the picker";
    }
}

// A text too long for the box, without a blank to break its lines at, is
// shown cut short in its middle: the ellipsis, the quoted text's end and the
// message's full stop are all in sight.
TEST_P(Calculation, ErrorBoxForAPastedLongWordShowsItsEllipsisAndItsEnd)
{
    const Clipboard clipboard(run().display(), "A" + std::string(99998, 'x') + "Z");
    run().focus();
    run().clickAt(oracle::kTargetDateText);
    run().pressKeys({"F2", "ctrl+v", "Return"});
    const e2e::WindowId box = waitForErrorBox();
    ASSERT_NE(box, e2e::kNoWindow) << "no error box within 5 s of the pasted text";
    e2e::XConnection& connection = run().connection();
    ASSERT_TRUE(connection.waitForFirstPaint(box, 5s) && connection.ping(box, 5s));
    const e2e::Rect place = connection.geometry(box);
    const e2e::Rect area{0, 0, place.width, place.height};
    ASSERT_TRUE(connection.waitForStill(box, area, 200ms, 5s));
    std::cout << "[ figures  ] error box " << place.width << "x" << place.height << "\n";

    const BoxText text(connection.capture(box, area));
    EXPECT_TRUE(text.showsAnEllipsis());
    EXPECT_TRUE(text.showsAClosingApostrophe());
    EXPECT_TRUE(text.endsWithAFullStop());

    connection.focus(box);
    run().pressKeys({"Return"});
    EXPECT_TRUE(connection.waitForWindowGone(box, 5s)) << "the error box stayed open after Enter";
}

// A date pasted into the target field opens its free text with it, by
// Ctrl+V as by the middle button; Enter takes it.
TEST_P(Calculation, DatesPastedIntoTheTargetAreCalculated)
{
    run().focus();
    {
        const Clipboard clipboard(run().display(), typedDate(GetParam(), kAtStart.target));
        run().clickAt(oracle::kTargetDateText);
        run().pressKeys({"ctrl+v", "Return"});
        ASSERT_TRUE(calculate());
        expectResult(run().screenshot(), run().background(), kAtStart);
    }
    const Clipboard selection(run().display(), typedDate(GetParam(), kOneWeek.target), "primary");
    run().clickAt(oracle::kTargetDateText.x, oracle::kTargetDateText.y, 2);
    run().pressKeys({"Return"});
    ASSERT_TRUE(calculate());
    expectResult(run().screenshot(), run().background(), kOneWeek);
}

// On a display without a window manager, a date typed into the target field
// after the error box and left with Tab is the one counted.
TEST_P(Calculation, ATargetTypedAfterTheErrorBoxIsCounted)
{
    typeTargetDate("abc");
    const e2e::WindowId box = waitForErrorBox();
    ASSERT_NE(box, e2e::kNoWindow) << "no error box within 5 s of typing abc";
    run().connection().focus(box);
    ASSERT_TRUE(run().connection().ping(box, 5s));
    run().pressKeys({"Return"});
    ASSERT_TRUE(run().connection().waitForWindowGone(box, 5s)) << "the error box stayed open after Enter";
    run().typeText(typedDate(GetParam(), kAtStart.target));
    run().pressKeys({"Tab"});
    ASSERT_TRUE(calculate());
    expectResult(run().screenshot(), run().background(), kAtStart);
}

TEST_P(Calculation, EnterOnAPickerCalculatesNothing)
{
    run().focus();
    for (const e2e::Rect& picker : {oracle::kBirthPicker, oracle::kTargetPicker}) {
        SCOPED_TRACE(testing::Message() << "picker at " << picker);
        run().clickAt(picker.x + 20, picker.y + picker.height / 2);
        run().pressKeys({"Return"});
        ASSERT_TRUE(run().settle(oracle::kResultArea));
        EXPECT_TRUE(isFilledWith(run().screenshot(), oracle::kResultArea, run().background()));
    }
}

TEST_P(Calculation, EnterAndSpaceOnTheFocusedButtonCalculate)
{
    for (const char* key : {"Return", "space"}) {
        SCOPED_TRACE(key);
        ASSERT_NO_FATAL_FAILURE(restart());
        // A date into the target picker, then Tab to "Расчитать", next in the tab order.
        typeTargetDate(typedDate(GetParam(), kAtStart.target));
        run().pressKeys({"Tab"});
        ASSERT_TRUE(run().settle(oracle::kResultArea));
        const e2e::Image before = run().capture(oracle::kResultArea);

        run().pressKeys({key});
        ASSERT_TRUE(run().waitForChange(oracle::kResultArea, before)) << "no result 5 s after the key";
        expectResult(run().screenshot(), run().background(), kAtStart);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, Calculation, testing::ValuesIn(kTestLocales), localeTestName);

class TypedTextInTheErrorBox : public Calculation {
protected:
    // The error box for typed, as it looks once at rest; closed again with Enter.
    e2e::Image errorBoxFor(const std::string& typed)
    {
        typeTargetDate(typed);
        const e2e::WindowId box = waitForErrorBox();
        if (box == e2e::kNoWindow) {
            ADD_FAILURE() << "no error box within 5 s of typing " << typed;
            return {};
        }
        e2e::XConnection& connection = run().connection();
        const e2e::Rect geometry = connection.geometry(box);
        const e2e::Rect client{0, 0, geometry.width, geometry.height};
        connection.focus(box);
        EXPECT_TRUE(connection.ping(box, 5s) && connection.waitForStill(box, client, 200ms, 5s));
        const e2e::Image image = connection.capture(box, client);
        run().pressKeys({"Return"});
        EXPECT_TRUE(connection.waitForWindowGone(box, 5s)) << "the error box stayed open after Enter";
        return image;
    }
};

// typed | a text that looks the same on its own and keeps to itself in any
// message: the words around the typed text must stay where they are.
const std::pair<const char*, const char*> kSameLookingTexts[] = {
    // A right-to-left override.
    {"\u202Eabc", "cba"},
    // Hebrew and digits, which would turn the whole line right to left.
    {"\u05E9\u05DC\u05D5\u05DD 123", "\u2067\u05E9\u05DC\u05D5\u05DD 123\u2069"},
    // An isolate closed that was never opened, then an override.
    {"x\u2069\u202Eabc", "x\u2066\u202Eabc\u2069"},
    // A paragraph break, which would end every isolate, then an override.
    {"ab\u2029\u202Ecd", "ab dc"},
};

TEST_P(TypedTextInTheErrorBox, CannotReorderTheWordsAroundIt)
{
    for (const auto& [typed, sameLooking] : kSameLookingTexts) {
        SCOPED_TRACE(std::string("typed text that should look like ") + sameLooking);
        const e2e::Image expected = errorBoxFor(sameLooking);
        EXPECT_TRUE(errorBoxFor(typed) == expected) << "the message is laid out differently";
    }
}

INSTANTIATE_TEST_SUITE_P(Russian, TypedTextInTheErrorBox, testing::Values(kTestLocales[0]), localeTestName);

}
