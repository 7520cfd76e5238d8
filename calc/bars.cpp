// A percentage to its bar level, and a level to the names of the segment images it lights.

#include "bars.h"

#include "rounding.h"

std::int32_t PercentToLevel(double Percent) noexcept
{
    return static_cast<std::int32_t>(RoundHalfEven(Percent));
}

std::vector<std::string_view> SelectBarControls(TCycle Cycle, std::int32_t Level)
{
    const TBarRow& Row = BarRows[Cycle];
    const auto [Side, Count] = LevelToSegments(Level);
    std::vector<std::string_view> Names;
    if (Side == sdRight)
        Names.assign(Row.RightSegments.begin(), Row.RightSegments.begin() + Count);
    else if (Side == sdLeft)
        Names.assign(Row.LeftSegments.end() - Count, Row.LeftSegments.end());
    Names.push_back(Row.ZeroMark);
    return Names;
}
