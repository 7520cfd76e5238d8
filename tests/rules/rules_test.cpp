#include "rules.h"

#include <gtest/gtest.h>

#include <string>

TEST(ApplicationTitle, IsTheFileNameCutAtItsFirstDotWithTheRestInLowerCase)
{
    struct Case {
        const char* Path;
        const char* Title;
    };
    const Case Cases[] = {
        {"/usr/local/bin/biorhythms", "biorhythms"}, // the first character keeps its case
        {"ABC.EXE", "Abc"},
        {"/opt/MY.TOOL.EXE", "My"},        // everything from the first dot on goes
        {"/home/u/.hidden", ""},           // a leading dot leaves nothing
        {"/home/my.dir/PROG", "Prog"},     // dots in folders do not count
        {"aBC", "abc"},
        {"/x/Программа", "Программа"},     // non-ASCII letters are left as they are
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ApplicationTitle(C.Path), C.Title) << C.Path;
}

TEST(ErrorBoxText, GetsAFullStopOnlyAfterCharactersThatSortAfterIt)
{
    struct Case {
        const char* Message;
        const char* Text;
    };
    const Case Cases[] = {
        {"'abc' is not a valid date and time", "'abc' is not a valid date and time."},
        {"Done.", "Done."},      // no second full stop
        {"Stop!", "Stop!"},
        {"(see above)", "(see above)"},
        {"trailing ", "trailing "},
        {"", ""},
        {"x-", "x-"},            // '-' sorts before '.'
        {"x/", "x/."},           // '/' sorts after it
        {"9", "9."},
        {"дата", "дата."},       // a non-ASCII letter ends it too
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ErrorBoxText(C.Message), C.Text) << C.Message;
}

TEST(MulDiv, RoundsHalvesAwayFromZero)
{
    struct Case {
        int Value, Numerator, Denominator, Result;
    };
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

TEST(FourDigitYearPattern, WidensEveryYearFieldButLeavesQuotedText)
{
    struct Case {
        const char* Pattern;
        const char* Widened;
    };
    const Case Cases[] = {
        {"M/d/yy", "M/d/yyyy"},
        {"dd.MM.yyyy", "dd.MM.yyyy"},
        {"d/M/y", "d/M/yyyy"},
        {"yy-MM-dd 'yy'", "yyyy-MM-dd 'yy'"},   // the quoted yy is text
        {"yy 'o''clock y' yy''y", "yyyy 'o''clock y' yyyy''yyyy"},   // '' is one quote, in quotes or not
        {"y\xFF\xC0\xAEyy", "yyyy\xFF\xC0\xAEyyyy"},   // bytes that are no UTF-8 stay as they are
    };
    for (const Case& C : Cases)
        EXPECT_EQ(FourDigitYearPattern(C.Pattern), C.Widened) << C.Pattern;
}

TEST(ScreenScaleFactor, IsTheFirstEntryThatNamesTheScreenOrStandsAtItsPlace)
{
    struct Case {
        const char* Factors;
        const char* Screen;
        std::size_t Index;
        double Factor;
    };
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
