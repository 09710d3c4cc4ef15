#pragma once
// Conversions between the data layer's UTF-8 texts and days and Qt's strings and dates.

#include "data/Value.h"

#include <QDate>
#include <QString>
#include <string>
#include <string_view>

namespace vendaria {

inline QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string ToUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

// Days since 1970-01-01 <-> QDate.
inline QDate ToQDate(Date d) {
    return QDate(1970, 1, 1).addDays(d.days);
}
inline Date FromQDate(const QDate& d) {
    return Date{static_cast<std::int32_t>(QDate(1970, 1, 1).daysTo(d))};
}

} // namespace vendaria
