/*
 * Checks how a cycle's percentage becomes a lit bar, in three stages: the percentage is rounded to
 * a whole level, the level gives a side and a number of segments, and cycle and level together
 * give the names of the controls to show. One table of level ranges serves as the expected result
 * for both the segment counts and the control names. Small helpers build the expected name lists,
 * so that a mismatch is reported as readable strings. The compile-time checks pin the ends of each
 * row that the numbering rule in the last test relies on.
 */
#include "bars.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <string>
#include <vector>

namespace {

// Checked during compilation, so LevelToSegments has to stay constexpr. 10 and 11 sit on either
// side of a step: a ten counts as soon as it is started.
static_assert(LevelToSegments(0) == TBarSegments{sdNone, 0});
static_assert(LevelToSegments(10) == TBarSegments{sdRight, 1});
static_assert(LevelToSegments(11) == TBarSegments{sdRight, 2});
static_assert(LevelToSegments(-100) == TBarSegments{sdLeft, 10});
// The left half is stored from the outer end inwards, so its last name is the one beside the mark;
// the right half starts beside the mark.
static_assert(BarRows[cyPhysical].LeftSegments.back() == "Image10" && BarRows[cyEmotional].LeftSegments.back() == "Image31"
              && BarRows[cyIntellectual].LeftSegments.back() == "Image52");
static_assert(BarRows[cyPhysical].RightSegments.front() == "Image12"
              && BarRows[cyEmotional].RightSegments.front() == "Image33"
              && BarRows[cyIntellectual].RightSegments.front() == "Image54");

struct LevelCase {
    double Percent;
    std::int32_t Level;
};
// 0.5 gives level 0 and so no segment, while 0.51 gives level 1 and lights the first one.
const LevelCase LevelCases[] = {
    // Exact halves go to the even neighbour.
    {0.5, 0}, {-0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {9.5, 10}, {10.5, 10}, {90.5, 90}, {99.5, 100},
    {0.51, 1}, {10.51, 11}, {90.51, 91}, {-0.0, 0}, {0, 0}, {100, 100}, {-100, -100},
    // The text shows 10,5 for both; the bar tells them apart.
    {10.46, 10}, {10.54, 11},
    {-94.49888823131184, -94}, {-94.50060080619323, -95},
};

TEST(PercentToLevel, RoundsToNearestWithHalvesToEven)
{
    for (const LevelCase& C : LevelCases)
        EXPECT_EQ(PercentToLevel(C.Percent), C.Level) << C.Percent;
}

TEST(PercentToLevel, IgnoresTheCallersRoundingMode)
{
    for (const int Mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        for (const LevelCase& C : LevelCases) {
            // The mode is changed only around the call and put back before the check, so that the
            // comparison and the printing of a failure run in round-to-nearest.
            std::fesetround(Mode);
            const std::int32_t Level = PercentToLevel(C.Percent);
            std::fesetround(FE_TONEAREST);
            EXPECT_EQ(Level, C.Level) << Mode << ": " << C.Percent;
        }
    }
}

// Every level from -100 to 100, by runs of one side and count.
struct LevelRange {
    std::int32_t From, To;
    TBarSide Side;
    int Count;
};
// Both ends of a range are included. Zero stands alone, as the only level without a side.
const LevelRange LevelRanges[] = {
    {0, 0, sdNone, 0},
    {1, 10, sdRight, 1},      {11, 20, sdRight, 2},     {21, 30, sdRight, 3},     {31, 40, sdRight, 4},
    {41, 50, sdRight, 5},     {51, 60, sdRight, 6},     {61, 70, sdRight, 7},     {71, 80, sdRight, 8},
    {81, 90, sdRight, 9},     {91, 100, sdRight, 10},   {-10, -1, sdLeft, 1},     {-20, -11, sdLeft, 2},
    {-30, -21, sdLeft, 3},    {-40, -31, sdLeft, 4},    {-50, -41, sdLeft, 5},    {-60, -51, sdLeft, 6},
    {-70, -61, sdLeft, 7},    {-80, -71, sdLeft, 8},    {-90, -81, sdLeft, 9},    {-100, -91, sdLeft, 10},
};

TEST(LevelToSegments, CountsStartedTensForEveryLevel)
{
    int Levels = 0;
    for (const LevelRange& R : LevelRanges) {
        for (std::int32_t Level = R.From; Level <= R.To; ++Level, ++Levels) {
            const TBarSegments Segments = LevelToSegments(Level);
            EXPECT_EQ(Segments.Side, R.Side) << Level;
            EXPECT_EQ(Segments.Count, R.Count) << Level;
        }
    }
    // One zero plus twenty ranges of ten levels; a mistyped bound that drops or repeats levels
    // changes this total.
    EXPECT_EQ(Levels, 201);
}

std::vector<std::string> names(const std::vector<std::string_view>& Views)
{
    // The range constructor is needed here, as a string_view does not convert to a string
    // implicitly.
    return {Views.begin(), Views.end()};
}

std::vector<std::string> images(int From, int To)
{
    std::vector<std::string> Names;
    for (int I = From; I <= To; ++I)
        Names.push_back("Image" + std::to_string(I));
    return Names;
}

// Takes the list by value, so the caller's list is not changed. The mark goes last, and the
// comparisons depend on that order.
std::vector<std::string> operator+(std::vector<std::string> Names, const std::string& Name)
{
    Names.push_back(Name);
    return Names;
}

TEST(SelectBarControls, NamesTheLitSegmentsAndTheMark)
{
    struct Case {
        TCycle Cycle;
        std::int32_t Level;
        std::vector<std::string> Names;
    };
    const Case Cases[] = {
        {cyPhysical, 37, images(12, 15) + "Label6"},
        {cyEmotional, -3, images(31, 31) + "Label7"},
        {cyEmotional, -58, images(26, 31) + "Label7"},
        {cyIntellectual, 100, images(54, 63) + "Label8"},
        {cyIntellectual, 0, {"Label8"}},
        // -100 lights the whole left half, from the outer end to the mark.
        {cyPhysical, -100, images(1, 10) + "Label6"},
        {cyEmotional, -100, images(22, 31) + "Label7"},
        {cyIntellectual, -100, images(43, 52) + "Label8"},
        {cyPhysical, 1, images(12, 12) + "Label6"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(names(SelectBarControls(C.Cycle, C.Level)), C.Names) << C.Cycle << ' ' << C.Level;
}

// Rows number their images consecutively: 21 per row, the mark's place in the
// middle has none. Lit segments always touch the mark and stay on one side.
TEST(SelectBarControls, FollowsOneRuleForEveryRowAndLevel)
{
    const char* const Marks[] = {"Label6", "Label7", "Label8"};
    for (const TCycle Cycle : {cyPhysical, cyEmotional, cyIntellectual}) {
        // Relies on the cycles being numbered 0, 1 and 2 in row order, giving first images 1, 22
        // and 43.
        const int First = 1 + 21 * Cycle;
        for (const LevelRange& R : LevelRanges) {
            // For the emotional row First is 22: level -58 has 6 segments, images 26 to 31, and
            // level 58 would have images 33 to 38. Number 32 is the mark's place.
            const std::vector<std::string> Lit = R.Side == sdRight  ? images(First + 11, First + 10 + R.Count)
                                                 : R.Side == sdLeft ? images(First + 10 - R.Count, First + 9)
                                                                    : std::vector<std::string>{};
            for (std::int32_t Level = R.From; Level <= R.To; ++Level)
                EXPECT_EQ(names(SelectBarControls(Cycle, Level)), Lit + Marks[Cycle]) << Cycle << ' ' << Level;
        }
    }
}

}
