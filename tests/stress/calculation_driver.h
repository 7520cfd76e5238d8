#pragma once
// Presses "Расчитать" over and over, each time after stepping the birth date
// one day with the arrow keys, and judges every result on the screen by the
// calculation library. The day count changes with every step, which is how a
// handled press is told from a lost one; then every bar segment must be lit
// exactly when the levels say so.

#include "datetime.h"
#include "image.h"
#include "program.h"

#include <gtest/gtest.h>

namespace stress {

class CalculationDriver {
public:
    // target: the day the program preset as target date when it started.
    CalculationDriver(e2e::Program& program, TCalendarDate target);

    // Steps the birth date, presses "Расчитать", waits for the new result and
    // compares the three bar rows with the calculation.
    testing::AssertionResult pressOnce();
    int presses() const { return m_presses; }

private:
    testing::AssertionResult checkBars(const e2e::Image& rows) const;

    e2e::Program& m_program;
    TCalendarDate m_target;
    int m_birthDay;
    int m_presses = 0;
    e2e::Rgb m_background;
};

}
