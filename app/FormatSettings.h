#pragma once
// The program's fixed number and date formats: "." as decimal and date separator, a space
// between thousands, "dd.mm.yyyy" for dates, whatever the machine's locale says.

#include <QString>

namespace vendaria {

struct TFormatSettings {
    QChar DecimalSeparator = QLatin1Char('.');
    QChar DateSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(' ');
    QString ShortDateFormat = QStringLiteral("dd.MM.yyyy"); // Qt's spelling of dd.mm.yyyy
    QString LongDateFormat = QStringLiteral("dd.MM.yyyy");
    int HintHidePause = 5000; // ms
};

// The formats in force.
const TFormatSettings& FormatSettings();

// Fixes the formats for the whole process: the C library and Qt's default locale use "." as
// decimal separator (numbers are never written with the machine's separator), and the program's
// own formats above apply. The machine's regional settings are not changed.
void SetFormatSettings();

} // namespace vendaria
