#pragma once
// Which bar segments a press of "Расчитать" lights today, from the
// calculation library, for the end-to-end tests that read them off the screen.

#include "bars.h"
#include "biorhythm.h"
#include "datetime.h"

#include <ctime>
#include <set>
#include <string_view>

// DateTimePicker1 as stored: 16 January 1982 15:21:15.218.
constexpr TDateTime kBirth = 29967.63975946759;
// The time of day that DateTimePicker2 keeps: 15:21:22.843.
constexpr int kTargetMsOfDay = ((15 * 60 + 21) * 60 + 22) * 1000 + 843;

inline TCalendarDate today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The segments and marks that a calculation for target shows.
inline std::set<std::string_view> shownControls(TCalendarDate target)
{
    const TBiorhythmResult result = CalculateBiorhythms(kBirth, EncodeDateTime(target, kTargetMsOfDay));
    std::set<std::string_view> shown;
    for (const TCycle cycle : {cyPhysical, cyEmotional, cyIntellectual}) {
        for (const std::string_view name : SelectBarControls(cycle, result.Cycles[cycle].Level))
            shown.insert(name);
    }
    return shown;
}
