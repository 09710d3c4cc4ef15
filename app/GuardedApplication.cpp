/*
 * Catches exceptions where Qt delivers events and turns them into messages for the clerk. notify
 * wraps the base class's delivery; a caught exception goes to Report together with the receiver's
 * caption. Report lets describe choose the text by exception type, hands it to the observer if one
 * is set, and shows it in a message box. When a mouse release, key press or shortcut was delivered
 * without an exception, notify also queues the display of pending log failures.
 */
#include "app/GuardedApplication.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "data/SimpleExceptions.h"
#include "data/driver/Driver.h"
#include "shell/ActionLog.h"
#include "shell/UserRights.h"
#include "shell/windows/LogFailureReport.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace vendaria {

namespace {

std::function<void(const QString&)>& observer() {
    static std::function<void(const QString&)> o;
    return o;
}

bool isClerkAction(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

QString databaseText(const QString& doing, const std::exception& e) {
    return QStringLiteral(
               "Грешка при работа с базата данни%1!\nДействието не беше завършено и нищо от него не е "
               "записано.\n")
               .arg(doing) +
           ToQString(e.what());
}

// Rethrowing lets the catch clauses sort the error by type. The first match wins, so the database
// types must stay ahead of std::exception; the last clause covers thrown values that carry no
// text.
QString describe(const std::exception_ptr& error, const QString& action) {
    const QString doing = action.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(action);
    try {
        std::rethrow_exception(error);
    } catch (const EPrivilege& e) {
        return ToQString(e.what());
    } catch (const EDatabaseError& e) {
        return databaseText(doing, e);
    } catch (const ESimpleDatabase& e) {
        return databaseText(doing, e);
    } catch (const std::exception& e) {
        return QStringLiteral("Неочаквана грешка%1!\n").arg(doing) + ToQString(e.what());
    } catch (...) {
        return QStringLiteral("Неочаквана грешка%1!").arg(doing);
    }
}

bool isPrivilege(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const EPrivilege&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void TGuardedApplication::SetReportObserver(std::function<void(const QString&)> o) {
    observer() = std::move(o);
}

QString TGuardedApplication::ActionName(QObject* receiver) {
    // The ampersand marks the keyboard mnemonic: "&Save" is reported as "Save".
    if (auto* button = qobject_cast<QAbstractButton*>(receiver); button && !button->text().isEmpty())
        return button->text().remove(QLatin1Char('&'));
    if (auto* action = qobject_cast<QAction*>(receiver); action && !action->text().isEmpty())
        return action->text().remove(QLatin1Char('&'));
    if (auto* widget = qobject_cast<QWidget*>(receiver))
        return widget->window()->windowTitle();
    return {};
}

void TGuardedApplication::Report(const std::exception_ptr& error, const QString& action) {
    const QString text = describe(error, action);
    // Called before the box opens, so the observer has the text even if the box fails.
    if (observer())
        observer()(text);
    try {
        if (isPrivilege(error))
            Prompt().Error(text);
        else
            Prompt().Warning(text);
    } catch (...) {
        // a failing message box must not bring the program down either
    }
}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
    const bool clerkAction = isClerkAction(event);
    QString action;
    try {
        const bool handled = QApplication::notify(receiver, event);
        // The zero timer opens the window from the event loop, after this event's delivery has
        // finished.
        if (clerkAction && HasLogFailures())
            QTimer::singleShot(0, [] { ShowLogFailures(); });
        return handled;
    } catch (...) {
        try {
            action = ActionName(receiver);
        } catch (...) {
        }
        // Once the inner try has ended, current_exception() is the handler's error again, even if
        // ActionName threw.
        Report(std::current_exception(), action);
        return true;
    }
}

} // namespace vendaria
