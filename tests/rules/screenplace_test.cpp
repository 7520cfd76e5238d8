// The window's place on a small screen, over every place and size of a
// window and a screen within a small range, against a search of all places.

#include "screenplace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// The start on one axis nearest to Start at which [start, start + Length)
// lies within the screen's span; none where the window is longer.
std::optional<int> NearestStartWithin(int Start, int Length, int ScreenStart, int ScreenLength)
{
    std::optional<int> Nearest;
    for (int Candidate = ScreenStart; Candidate + Length <= ScreenStart + ScreenLength; ++Candidate)
        if (!Nearest || std::abs(Candidate - Start) < std::abs(*Nearest - Start))
            Nearest = Candidate;
    return Nearest;
}

}

TEST(ScreenPlace, TheWindowMovesTheLeastDistanceOntoTheScreenAtItsSize)
{
    // Screens starting left of, at and right of 0, windows shorter, as long
    // as and longer than them, starting off either end and within.
    for (int ScreenStart = -3; ScreenStart <= 3; ++ScreenStart)
        for (int ScreenLength = 1; ScreenLength <= 12; ++ScreenLength)
            for (int Length = 1; Length <= 14; ++Length)
                for (int Start = -20; Start <= 20; ++Start) {
                    const std::optional<int> Expected = NearestStartWithin(Start, Length, ScreenStart, ScreenLength);
                    const TScreenRect Moved
                        = MovedOntoScreen({Start, 5, Length, 1}, {ScreenStart, 0, ScreenLength, 10});
                    const TScreenRect MovedDown
                        = MovedOntoScreen({5, Start, 1, Length}, {0, ScreenStart, 10, ScreenLength});
                    SCOPED_TRACE(testing::Message() << "screen " << ScreenStart << "+" << ScreenLength << ", window "
                                                    << Start << "+" << Length);
                    ASSERT_EQ(Moved, (TScreenRect{Expected.value_or(ScreenStart), 5, Length, 1}));
                    ASSERT_EQ(MovedDown, (TScreenRect{5, Expected.value_or(ScreenStart), 1, Length}));
                }
}

TEST(ScreenPlace, TheDesignedPlaceOnCommonScreens)
{
    constexpr TScreenRect Designed{209, 339, 440, 290};
    const struct {
        TScreenRect Screen;
        TScreenRect Expected;
    } Cases[] = {
        {{0, 0, 1280, 1024}, Designed},
        // Exactly as large as the place needs.
        {{0, 0, 649, 629}, Designed},
        {{0, 0, 800, 600}, {209, 310, 440, 290}},
        {{0, 0, 640, 480}, {200, 190, 440, 290}},
        // Smaller than the window: its top-left corner at the screen's.
        {{0, 0, 400, 240}, {0, 0, 440, 290}},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(MovedOntoScreen(Designed, Case.Screen), Case.Expected)
            << Case.Screen.Left << "," << Case.Screen.Top << " " << Case.Screen.Width << "x" << Case.Screen.Height;
}

TEST(ScreenPlace, TheWindowGoesOntoTheScreenItOverlapsMostThePrimaryWhereNone)
{
    // The primary screen first, as the toolkit lists them; a second to its
    // right, lower and smaller.
    const std::vector<TScreenRect> TwoScreens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const struct {
        TScreenRect Window;
        std::vector<TScreenRect> Screens;
        TScreenRect Expected;
    } Cases[] = {
        {{209, 339, 440, 290}, TwoScreens, {209, 339, 440, 290}},
        {{2000, 900, 440, 290}, TwoScreens, {2000, 734, 440, 290}},
        // Mostly on the second screen, past its bottom.
        {{1800, 900, 440, 290}, TwoScreens, {1920, 734, 440, 290}},
        // Mostly on the primary one, reaching into the second.
        {{1600, 100, 440, 290}, TwoScreens, {1480, 100, 440, 290}},
        // Shared equally: the one listed first.
        {{1700, 100, 440, 290}, {{1920, 0, 1280, 1024}, {0, 0, 1920, 1080}}, {1920, 100, 440, 290}},
        // On no screen: onto the primary one.
        {{5000, -900, 440, 290}, TwoScreens, {1480, 0, 440, 290}},
        {{209, 339, 440, 290}, {}, {209, 339, 440, 290}},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(MovedOntoItsScreen(Case.Window, Case.Screens), Case.Expected)
            << Case.Window.Left << "," << Case.Window.Top << " on " << Case.Screens.size() << " screens";
}
