#pragma once
// The number of days between the two dates, and the text that shows it.

#include "datetime.h"

#include <cstdint>
#include <string>

// Whole days from Birth to Target (both valid), the difference of their
// instants rounded to nearest with halves to even; negative when Target is earlier.
std::int64_t CountDays(TDateTime Birth, TDateTime Target) noexcept;

// "Количество дней между датами " followed by DayCount in plain decimal digits.
std::string FormatDayCount(std::int64_t DayCount);
