/*
 * Holds the program's fixed formats and sets C conventions for the C library's numbers and Qt's
 * default locale.
 */
#include "app/FormatSettings.h"

#include <QLocale>
#include <clocale>

namespace vendaria {

const TFormatSettings& FormatSettings() {
    static const TFormatSettings settings;
    return settings;
}

void SetFormatSettings() {
    std::setlocale(LC_NUMERIC, "C");
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(c);
}

} // namespace vendaria
