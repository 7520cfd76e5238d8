#pragma once
// What the program reads of the user's regional settings and the clock.

#include "datefield.h"
#include "datetime.h"
#include "typeddate.h"

#include <string>

// The first character of the locale's decimal symbol in UTF-8; "." when it
// cannot be read.
std::string LocaleDecimalSeparator();

// The short date order, the date and time separators and the AM/PM designators
// that typed dates are read with.
TFormatSettings LocaleFormatSettings();

// How a date field shows and edits its date: the locale's short date pattern
// with a four-digit year and the locale's abbreviated and full month names.
TDateFieldFormat LocaleDateFieldFormat();

// Today's local date at 00:00.
TDateTime Today();
