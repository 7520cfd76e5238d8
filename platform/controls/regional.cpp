// The user's regional settings and today's date, read through Qt.

#include "regional.h"

#include "typeddate.h"

#include <QDate>
#include <QLocale>

// Each function asks Qt for the system locale or the clock anew and keeps nothing between calls,
// so a caller that wants changed settings has to call again. Text leaves Qt as UTF-8, month names
// as UTF-32.
std::string LocaleDecimalSeparator()
{
    // Split into code points, not QChars, so that a symbol stored as a surrogate pair is taken
    // whole.
    const auto CodePoints = QLocale::system().decimalPoint().toUcs4();
    if (CodePoints.isEmpty() || CodePoints.front() == 0)
        return ".";
    const auto First = static_cast<char32_t>(CodePoints.front());
    return QString::fromUcs4(&First, 1).toStdString();
}

TFormatSettings LocaleFormatSettings()
{
    const QLocale Locale = QLocale::system();
    return FormatSettingsFromPatterns(Locale.dateFormat(QLocale::ShortFormat).toStdString(),
                                      Locale.timeFormat(QLocale::ShortFormat).toStdString(),
                                      Locale.amText().toStdString(), Locale.pmText().toStdString());
}

TDateFieldFormat LocaleDateFieldFormat()
{
    const QLocale Locale = QLocale::system();
    std::array<std::u32string, 12> MonthNames;
    std::array<std::u32string, 12> LongMonthNames;
    for (int Month = 1; Month <= 12; ++Month) {
        // Qt counts months from 1, the arrays from 0: January, Month 1, goes to index 0.
        MonthNames[Month - 1] = Locale.monthName(Month, QLocale::ShortFormat).toStdU32String();
        LongMonthNames[Month - 1] = Locale.monthName(Month, QLocale::LongFormat).toStdU32String();
    }
    const std::string Pattern = FourDigitYearPattern(Locale.dateFormat(QLocale::ShortFormat).toStdString());
    return DateFieldFormat(Pattern, MonthNames, LongMonthNames);
}

TDateTime Today()
{
    // Read once, so year, month and day belong to the same day even if midnight passes meanwhile.
    const QDate Date = QDate::currentDate();
    return EncodeDateTime({Date.year(), Date.month(), Date.day()}, 0);
}
