/*
 * Opens the administration windows as stack objects whose exec() blocks until they are closed, and
 * holds the one grid exporter that callers install and read.
 */
#include "shell/windows/Windows.h"

#include "controls/AccessLevel.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "shell/LoginInfo.h"
#include "shell/windows/TfrmActionLogViewer.h"
#include "shell/windows/TfrmUserRights.h"

#include <QTimer>
#include <exception>

namespace vendaria {

bool AdministratorOnly() {
    if (AccessLevel() == kAdministratorLevel)
        return true;
    Prompt().Warning(QStringLiteral("Нямате необходимите права за да извършите това действие!!!"));
    return false;
}

void OpenUserRightsWindow(QWidget* parent) {
    if (!AdministratorOnly())
        return;
    // The window's constructor reads the database and may throw, so it is built inside the try and
    // a failure ends as a message.
    try {
        TfrmUserRights window(parent);
        window.exec();
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
}

namespace {
TGridExporter& exporter() {
    // Created on first use, so it can be set or read at any point of start-up.
    static TGridExporter e;
    return e;
}
} // namespace

void SetGridExporter(TGridExporter e) {
    exporter() = std::move(e);
}

const TGridExporter& GridExporter() {
    return exporter();
}

void OpenActionLogViewer(QWidget* parent, int highestCode, int lowestCode, std::int64_t masterId) {
    // The zero timer fires only once exec() runs the event loop.
    TfrmActionLogViewer window(parent, highestCode, lowestCode, masterId);
    // The entries are there when the window opens, not only after "Обнови".
    QTimer::singleShot(0, &window, &TfrmActionLogViewer::Run);
    window.exec();
}

} // namespace vendaria
