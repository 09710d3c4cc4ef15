/*
 * Loads Qt's Bulgarian "qtbase" catalogue into the running application and gives calendars the
 * same locale. A failed load keeps nothing, so a later call tries again.
 */
#include "controls/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <memory>

namespace vendaria {

bool InstallQtLanguage() {
    static QPointer<QTranslator> installed; // goes with the application
    if (installed)
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QLocale::Bulgarian, QLocale::Bulgaria), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The application takes ownership from the unique_ptr; when it is destroyed the QPointer
    // becomes null.
    installed = translator.release();
    installed->setParent(QCoreApplication::instance());
    QCoreApplication::installTranslator(installed);
    return true;
}

QLocale CalendarLocale() {
    return QLocale(QLocale::Bulgarian, QLocale::Bulgaria);
}

} // namespace vendaria
