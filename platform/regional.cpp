/*
 * Reads the system locale's decimal point, date and time formats and today's date through Qt, and
 * returns them in the types that the toolkit-free rules work with.
 */
#include "regional.h"

#include "rules.h"

#include <QDate>
#include <QLocale>

char32_t LocaleDecimalSeparator()
{
    // Taken as whole code points, as one beyond U+FFFF would fill two QChars; an empty or null
    // separator gives '.'.
    const auto CodePoints = QLocale::system().decimalPoint().toUcs4();
    return CodePoints.isEmpty() || CodePoints.front() == 0 ? U'.' : static_cast<char32_t>(CodePoints.front());
}

TFormatSettings LocaleFormatSettings()
{
    const QLocale Locale = QLocale::system();
    return FormatSettingsFromPatterns(Locale.dateFormat(QLocale::ShortFormat).toStdString(),
                                      Locale.timeFormat(QLocale::ShortFormat).toStdString(),
                                      Locale.amText().toStdString(), Locale.pmText().toStdString());
}

std::string LocaleShortDatePattern()
{
    return FourDigitYearPattern(QLocale::system().dateFormat(QLocale::ShortFormat).toStdString());
}

TDateTime Today()
{
    const QDate Date = QDate::currentDate();
    return EncodeDateTime({Date.year(), Date.month(), Date.day()}, 0);
}
