#pragma once
// Qt's own texts (file and colour dialogs, context menus, message boxes) in Bulgarian, from the
// Qt translations installed on the system. The program's number and date formats are its own
// and stay as they are.

#include <QLocale>

namespace vendaria {

// Loads the Bulgarian catalogue of Qt's texts into the application (once); false when it is not
// installed (Qt's texts then stay English).
bool InstallQtLanguage();

// The language of calendars and other locale-named texts (month and day names).
QLocale CalendarLocale();

} // namespace vendaria
