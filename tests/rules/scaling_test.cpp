/*
 * Checks the integer rounding, font height scaling and per-screen scale factor lookup against
 * tables of inputs and expected results. Each test walks its own table and shares no state with
 * the others. A mismatch does not stop the loop, so one run reports every failing row, with the
 * inputs streamed into the message to identify it.
 */
#include "scaling.h"

#include <gtest/gtest.h>

#include <string>

TEST(MulDiv, RoundsHalvesAwayFromZero)
{
    struct Case {
        int Value, Numerator, Denominator, Result;
    };
    // The negative rows tell rounding from truncation, which would give -13 and -16 for the first
    // two.
    const Case Cases[] = {
        {-11, 120, 96, -14},   // -13.75
        {-11, 144, 96, -17},   // -16.5: away from zero
        {11, 144, 96, 17},
        {209, 16, 13, 257},    // 257.23
        {13, 13, 13, 13},
        {0, 5, 3, 0},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(MulDiv(C.Value, C.Numerator, C.Denominator), C.Result)
            << C.Value << " * " << C.Numerator << " / " << C.Denominator;
}

TEST(ScaledFontHeight, ScalesTheDesignHeightFromTheDesignResolution)
{
    struct Case {
        int Height, DesignPixelsPerInch, PixelsPerInch, Scaled;
    };
    // Heights stay negative through scaling. If 96 were assumed in the last two rows, they would
    // give -14 and -21.
    const Case Cases[] = {
        {-11, 96, 96, -11},   // as designed
        {-11, 96, 120, -14},
        {-11, 96, 192, -22},
        // The design resolution is the description's, not a fixed 96.
        {-14, 120, 96, -11},  // -11.2
        {-14, 120, 144, -17}, // -16.8
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ScaledFontHeight(C.Height, C.DesignPixelsPerInch, C.PixelsPerInch), C.Scaled)
            << C.Height << " at " << C.DesignPixelsPerInch << " to " << C.PixelsPerInch;
}

TEST(ScreenScaleFactor, IsTheFirstEntryThatNamesTheScreenOrStandsAtItsPlace)
{
    struct Case {
        const char* Factors;
        const char* Screen;
        // Counts from zero and matters for entries without a name: in "2;1.25", index 1 picks
        // 1.25.
        std::size_t Index;
        double Factor;
    };
    // The factor falls back to 1 when no entry applies or the one that does is not a positive
    // number.
    const Case Cases[] = {
        {"", "screen", 0, 1},
        {"1.5", "screen", 0, 1.5},
        {"1.5", "screen", 1, 1},                   // no entry at the second place
        {"2;1.25", "HDMI-1", 1, 1.25},
        {"eDP-1=1.25;HDMI-1=2", "HDMI-1", 0, 2},   // a named entry counts wherever it stands
        {"eDP-1=1.25", "HDMI-1", 0, 1},            // another screen's entry
        {"HDMI-1=2;HDMI-1=3", "HDMI-1", 0, 2},
        {"2;", "screen", 1, 1},                    // an empty entry
        {"abc", "screen", 0, 1},                   // no number
        {"1.5x", "screen", 0, 1},
        {"-2", "screen", 0, 1},
        {"0", "screen", 0, 1},
        {"screen=", "screen", 0, 1},
        {"1,5", "screen", 0, 1},                   // a full stop whatever the locale
    };
    for (const Case& C : Cases)
        EXPECT_DOUBLE_EQ(ScreenScaleFactor(C.Factors, C.Screen, C.Index), C.Factor) << C.Factors << " for " << C.Screen;
}
