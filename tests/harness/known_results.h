#pragma once
// What "Расчитать" shows for fixed target dates from the birth date the window
// starts with (16 January 1982), written down once rather than taken from the
// program: the four texts as the Russian number format gives them, and how many
// segments each bar lights. Also today's date, which the target picker presets.

#include "datetime.h"
#include "window_oracle.h"

#include <array>
#include <ctime>
#include <set>
#include <string>
#include <string_view>

struct KnownResult {
    TCalendarDate target;
    std::string_view dayCount;                      // Label1
    std::array<std::string_view, 3> percentTexts;   // Label4, Label3, Label5: physical, emotional, intellectual
    std::array<int, 3> segments;                    // lit per row from the top: right of "0" positive, left negative
};

inline constexpr KnownResult kAtStart{
    {2008, 4, 21},
    "Количество дней между датами 9592",
    {"Физический биоритм      27,0 %", "Эмоциональный биоритм     -43,4 %", "Интеллектуальный биоритм     -86,6 %"},
    {3, -5, -9}};
inline constexpr KnownResult kEqualDates{
    {1982, 1, 16},
    "Количество дней между датами 0",
    {"Физический биоритм       0,0 %", "Эмоциональный биоритм       0,0 %", "Интеллектуальный биоритм       0,0 %"},
    {0, 0, 0}};
inline constexpr KnownResult kOneWeek{
    {1982, 1, 23},
    "Количество дней между датами 7",
    {"Физический биоритм      94,2 %", "Эмоциональный биоритм     100,0 %", "Интеллектуальный биоритм      97,2 %"},
    {10, 10, 10}};
inline constexpr KnownResult kBirthAfterTarget{
    {1970, 6, 1},
    "Количество дней между датами -4247",
    {"Физический биоритм      81,7 %", "Эмоциональный биоритм      90,1 %", "Интеллектуальный биоритм      94,5 %"},
    {9, 9, 10}};
inline constexpr KnownResult kLastDay{
    {9999, 12, 31},
    "Количество дней между датами 2928498",
    {"Физический биоритм       0,0 %", "Эмоциональный биоритм      97,5 %", "Интеллектуальный биоритм      75,6 %"},
    {0, 10, 8}};
inline constexpr KnownResult kNewYear2000{
    {2000, 1, 1},
    "Количество дней между датами 6559",
    {"Физический биоритм      88,8 %", "Эмоциональный биоритм     100,0 %", "Интеллектуальный биоритм     -99,9 %"},
    {9, 10, -10}};

// The segments and "0" marks that result lights, by control name.
inline std::set<std::string_view> shownControls(const KnownResult& result)
{
    std::set<std::string_view> shown;
    for (std::size_t row = 0; row < 3; ++row) {
        // Each row lists its left side outer end first, then its right side from the mark.
        const int lit = result.segments[row];
        const std::size_t first = row * 20 + static_cast<std::size_t>(lit < 0 ? 10 + lit : 10);
        for (std::size_t segment = first; segment < first + static_cast<std::size_t>(lit < 0 ? -lit : lit); ++segment)
            shown.insert(oracle::kSegments[segment].name);
        shown.insert(oracle::kZeroMarks[row].name);
    }
    return shown;
}

// A percent text with the decimal separator of another number format.
inline std::string withSeparator(std::string_view text, char separator)
{
    std::string changed(text);
    changed[changed.find(',')] = separator;
    return changed;
}

inline TCalendarDate today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
