// The four result texts that "Расчитать" shows, as the calculation library
// gives them, one per line in UTF-8: the day count, then the physical, the
// emotional and the intellectual cycle.
//
// Usage: a11y_expected_texts BIRTH YEAR MONTH DAY MS_OF_DAY SEPARATOR
//   BIRTH      the birth value, days since 30 December 1899 with its time of day
//   YEAR ...   the target day and the time of day that the target picker holds
//   SEPARATOR  the decimal separator, one character

#include "biorhythm.h"
#include "datetime.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::fputs("usage: a11y_expected_texts BIRTH YEAR MONTH DAY MS_OF_DAY SEPARATOR\n", stderr);
        return 2;
    }
    const TDateTime birth = std::strtod(argv[1], nullptr);
    const TCalendarDate target{std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])};
    const int msOfDay = std::atoi(argv[5]);
    if (!IsValidDate(target.Year, target.Month, target.Day) || msOfDay < 0 || msOfDay >= MsPerDay) {
        std::fputs("a11y_expected_texts: no such target\n", stderr);
        return 2;
    }

    SetupNumericEnvironment();
    SetDecimalSeparator(argv[6]);
    const TBiorhythmResult result = CalculateBiorhythms(birth, EncodeDateTime(target, msOfDay));
    std::string text = result.DayCountText + "\n";
    for (const TCycle cycle : {cyPhysical, cyEmotional, cyIntellectual})
        text += result.Cycles[cycle].PercentText + "\n";
    std::fputs(text.c_str(), stdout);
    return 0;
}
