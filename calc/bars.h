#pragma once
// The bars: a cycle's percentage as a level, and the level as lit segments left
// or right of the "0" mark, named as the window's images.

#include "biorhythm.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

enum TBarSide { sdNone, sdLeft, sdRight };

// The bar level of a Percent in [-100, 100]: the nearest whole number, an
// exact half going to the even one.
std::int32_t PercentToLevel(double Percent) noexcept;

struct TBarSegments {
    TBarSide Side;
    int Count;   // lit segments from the "0" mark outwards, 0 to 10

    friend constexpr bool operator==(const TBarSegments&, const TBarSegments&) = default;
};

// Side and number of started tens of a Level in [-100, 100].
constexpr TBarSegments LevelToSegments(std::int32_t Level) noexcept
{
    const TBarSide Side = Level > 0 ? sdRight : Level < 0 ? sdLeft : sdNone;
    return {Side, ((Level < 0 ? -Level : Level) + 9) / 10};
}

// A bar row's controls by name.
struct TBarRow {
    TCycle Cycle;
    std::array<std::string_view, 10> LeftSegments;    // outer end first: positions 10 to 1
    std::array<std::string_view, 10> RightSegments;   // mark first: positions 1 to 10
    std::string_view ZeroMark;
};

inline constexpr std::array<TBarRow, 3> BarRows = {{
    {cyPhysical,
     {"Image1", "Image2", "Image3", "Image4", "Image5", "Image6", "Image7", "Image8", "Image9", "Image10"},
     {"Image12", "Image13", "Image14", "Image15", "Image16", "Image17", "Image18", "Image19", "Image20", "Image21"},
     "Label6"},
    {cyEmotional,
     {"Image22", "Image23", "Image24", "Image25", "Image26", "Image27", "Image28", "Image29", "Image30", "Image31"},
     {"Image33", "Image34", "Image35", "Image36", "Image37", "Image38", "Image39", "Image40", "Image41", "Image42"},
     "Label7"},
    {cyIntellectual,
     {"Image43", "Image44", "Image45", "Image46", "Image47", "Image48", "Image49", "Image50", "Image51", "Image52"},
     {"Image54", "Image55", "Image56", "Image57", "Image58", "Image59", "Image60", "Image61", "Image62", "Image63"},
     "Label8"},
}};

// A cycle's bar row stands in two tables: BarRows is indexed by TCycle, and
// the row that CycleInfo numbers from the top must be that same one.
constexpr bool BarRowsMatchCycleInfo()
{
    for (std::size_t Cycle = 0; Cycle < CycleInfo.size(); ++Cycle) {
        if (BarRows[Cycle].Cycle != static_cast<TCycle>(Cycle) || CycleInfo[Cycle].BarRow != static_cast<int>(Cycle) + 1)
            return false;
    }
    return true;
}
static_assert(BarRowsMatchCycleInfo());

// The controls of Cycle's row to show for a Level in [-100, 100]: the lit
// segments from left to right, then the row's "0" mark.
std::vector<std::string_view> SelectBarControls(TCycle Cycle, std::int32_t Level);
