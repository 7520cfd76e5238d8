// Feeds arbitrary bytes as typed text through the date conversion under several
// regional settings and years, and stops at the first broken invariant.

#include "typeddate.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Settings from Qt's patterns for ru_RU, en_US, en_CA, the C locale and ar_EG.
const TFormatSettings Settings[] = {
    FormatSettingsFromPatterns("dd.MM.yyyy", "HH:mm", "AM", "PM"),
    FormatSettingsFromPatterns("M/d/yy", "h:mm AP", "AM", "PM"),
    FormatSettingsFromPatterns("yyyy-MM-dd", "h:mm AP", "a.m.", "p.m."),
    FormatSettingsFromPatterns("d MMM yyyy", "HH:mm:ss", "AM", "PM"),
    FormatSettingsFromPatterns("d\u200F/M\u200F/yyyy", "h:mm AP", "\u0635", "\u0645"),
};

// Years at both ends of the calendar, where the window of two-digit years leaves it.
const int Years[] = {1, 49, 2025, 9950, 9999};

void Require(bool Condition)
{
    if (!Condition)
        std::abort();
}

// Checked here on its own terms rather than with the conversion's own helper.
bool IsCalendarDate(int Year, int Month, int Day)
{
    static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1)
        return false;
    const bool Leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
    return Day <= Days[Month - 1] + (Month == 2 && Leap ? 1 : 0);
}

bool Same(const std::optional<TCalendarDateTime>& A, const std::optional<TCalendarDateTime>& B)
{
    if (!A || !B)
        return !A && !B;
    return A->Date == B->Date && A->MsOfDay == B->MsOfDay;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    const std::string Padded = " " + std::string(Text) + " ";
    for (const TFormatSettings& S : Settings) {
        for (const int Year : Years) {
            const auto Result = StrToDateTime(Text, S, Year);
            Require(Same(Result, StrToDateTime(Text, S, Year)));
            if (Result) {
                Require(IsCalendarDate(Result->Date.Year, Result->Date.Month, Result->Date.Day));
                Require(Result->MsOfDay >= 0 && Result->MsOfDay <= 86399999);
            }
        }
        // Blanks before and after the text change nothing.
        Require(Same(StrToDateTime(Text, S, 2025), StrToDateTime(Padded, S, 2025)));
    }
    const std::string Message = InvalidDateTimeMessage(Text);
    Require(Message.size() == Size + 31 && Message.compare(1, Size, Text) == 0);
    return 0;
}
