#pragma once
// Presses "Расчитать" over and over, each time after stepping the birth date
// one day with the arrow keys, and judges every result on the screen by a
// table of the segments each birth day lights for a typed target date. The
// day count changes with every step, which is how a handled press is told
// from a lost one; then every bar segment must be lit exactly as the table says.

#include "image.h"
#include "program.h"

#include <gtest/gtest.h>

namespace stress {

class CalculationDriver {
public:
    // Types the target date into the program's window.
    explicit CalculationDriver(e2e::Program& program);

    // Steps the birth date, presses "Расчитать", waits for the new result and
    // compares the three bar rows with the table.
    testing::AssertionResult pressOnce();
    int presses() const { return m_presses; }

private:
    testing::AssertionResult checkBars(const e2e::Image& rows) const;

    e2e::Program& m_program;
    int m_birthDay;
    int m_presses = 0;
    e2e::Rgb m_background;
};

}
