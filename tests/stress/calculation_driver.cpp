#include "calculation_driver.h"

#include "keyboard.h"
#include "window_oracle.h"
#include "xdotool.h"

#include <array>
#include <string>

namespace stress {

namespace {

// The target date typed once, 21 April 2008, and the segments each birth day
// from 16 to 26 January 1982 lights in the three rows: right of "0" positive,
// left negative.
constexpr const char* kTypedTarget = "21.04.2008";
constexpr int kFirstBirthDay = 16;
constexpr std::array<std::array<int, 3>, 11> kLitSegments{{
    {3, -5, -9},
    {0, -3, -8},
    {-3, 0, -7},
    {-6, 3, -5},
    {-8, 5, -3},
    {-9, 7, -1},
    {-10, 8, 1},
    {-10, 9, 3},
    {-10, 10, 5},
    {-9, 10, 7},
    {-7, 10, 8},
}};

constexpr e2e::Point kCalculate = oracle::centreOf(oracle::kCalculateButton);
// The day count text and nothing else.
constexpr e2e::Rect kDayCountArea{60, 64, 220, 13};
// The three bar rows, outer left segment to outer right segment.
constexpr e2e::Rect kBarRows{16, 104, 246, 116};
constexpr std::array<int, 3> kRowTops{104, 152, 200};   // physical, emotional, intellectual

// The birth day moves to and fro between the 16th and the 26th of January,
// one day per press, so the day count differs from one press to the next.
constexpr int kDaysEachWay = 10;

// A segment's left edge: position 1 is next to the "0" mark, left of it below zero.
int segmentLeft(bool left, int position)
{
    return left ? 136 - 12 * position : 132 + 12 * position;
}

// Whether every pixel of a 10 x 20 segment at (left, top) in client
// coordinates shows the background (lit false) or one other colour (lit true).
bool segmentShows(const e2e::Image& rows, int left, int top, bool lit, e2e::Rgb background)
{
    const int x0 = left - kBarRows.x;
    const int y0 = top - kBarRows.y;
    const e2e::Rgb first = rows.at(x0, y0);
    if ((first == background) == lit)
        return false;
    for (int y = y0; y < y0 + 20; ++y) {
        for (int x = x0; x < x0 + 10; ++x) {
            if (!(rows.at(x, y) == first))
                return false;
        }
    }
    return true;
}

}

CalculationDriver::CalculationDriver(e2e::Program& program)
    : m_program(program)
    , m_birthDay(kFirstBirthDay)
    , m_background(program.capture({oracle::kBackgroundX, oracle::kBackgroundY, 1, 1}).at(0, 0))
{
    program.clickAt(oracle::kTargetDateText);
    e2e::pressKeys(program.display(), {"F2"});
    e2e::typeText(program.display(), kTypedTarget);
    e2e::pressKeys(program.display(), {"Return"});
}

testing::AssertionResult CalculationDriver::pressOnce()
{
    const bool forward = (m_presses / kDaysEachWay) % 2 == 0;
    const e2e::Image before = m_program.capture(kDayCountArea);
    const e2e::Rect& client = m_program.client();
    // A click on the birth picker's day puts the arrow keys on the day. One
    // xdotool run for the whole step; without its default pauses after
    // each click and key, which would take most of the time.
    e2e::runXdotool(m_program.display(),
                    {"mousemove", std::to_string(client.x + oracle::kBirthDay.x),
                     std::to_string(client.y + oracle::kBirthDay.y), "click", "--delay", "0", "1", "key", "--delay",
                     "0", forward ? "Up" : "Down", "mousemove", std::to_string(client.x + kCalculate.x),
                     std::to_string(client.y + kCalculate.y), "click", "--delay", "0", "1"});
    ++m_presses;
    m_birthDay += forward ? 1 : -1;

    e2e::XConnection& connection = m_program.connection();
    const auto timeout = m_program.options().reactionTimeout;
    // The day count changed: the handler ran. The answer to a ping comes after
    // the program has sent all of that repaint.
    if (!connection.waitForChange(m_program.window(), kDayCountArea, before, timeout))
        return testing::AssertionFailure() << "press " << m_presses << " (birth day " << m_birthDay
                                           << " January 1982): the day count did not change";
    if (!connection.ping(m_program.window(), timeout))
        return testing::AssertionFailure() << "press " << m_presses << ": the program stopped answering";
    return checkBars(m_program.capture(kBarRows));
}

testing::AssertionResult CalculationDriver::checkBars(const e2e::Image& rows) const
{
    const std::array<int, 3>& lit = kLitSegments[static_cast<std::size_t>(m_birthDay - kFirstBirthDay)];
    for (std::size_t row = 0; row < lit.size(); ++row) {
        for (const bool left : {true, false}) {
            for (int position = 1; position <= 10; ++position) {
                const bool on = (lit[row] < 0) == left && position <= (left ? -lit[row] : lit[row]);
                if (!segmentShows(rows, segmentLeft(left, position), kRowTops[row], on, m_background))
                    return testing::AssertionFailure()
                        << "press " << m_presses << " (birth day " << m_birthDay << " January 1982, " << lit[row]
                        << " segments in row " << row + 1 << "): the " << (left ? "left" : "right")
                        << " segment at position " << position << " should be " << (on ? "lit" : "hidden");
            }
        }
    }
    return testing::AssertionSuccess();
}

}
