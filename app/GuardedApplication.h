#pragma once
// TGuardedApplication: the program's QApplication. No exception ever leaves an event handler:
// whatever a slot, an event filter or a modal loop inside it raises is caught here, at the
// one place every event passes, and shown to the clerk (a refused right as the rights
// message, a database error as what was not saved, anything else as an error naming the
// action), and the program stays up. After each action of the clerk the action-log entries
// that could not be written are shown.

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

namespace vendaria {

class TGuardedApplication : public QApplication {
    Q_OBJECT
public:
    TGuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // What the clerk was doing when the event came: a button's or menu item's caption, else
    // the window's title.
    static QString ActionName(QObject* receiver);
    // Shows a caught failure of that action.
    static void Report(const std::exception_ptr& error, const QString& action);
    // Each report also goes here (tests count them).
    static void SetReportObserver(std::function<void(const QString& text)> observer);
};

} // namespace vendaria
