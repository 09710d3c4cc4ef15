#include "platform/login/InteractiveLogin.h"

#include "platform/login/LoginDialog.h"
#include "platform/login/LoginService.h"
#include "platform/login/PasswordChangeDialog.h"
#include "shell/login/LoginFolder.h"

#include <QApplication>
#include <QMessageBox>
#include <iostream>

namespace vendaria {

namespace {

void RequireWidgetsApplication() {
    if (!HasWidgetsApplication())
        throw ELogin("Диалогът за вход изисква графичната среда на програмата!!!");
}

} // namespace

bool HasWidgetsApplication() {
    // The cast gives null both when there is no application object and when it is a plain
    // QCoreApplication, so either case counts as no widgets.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void ReportLoginError(std::string_view library, std::string_view message, bool interactive, QWidget* parent) {
    std::cerr << library << ": " << message << std::endl;
    if (interactive && HasWidgetsApplication())
        QMessageBox::critical(parent, QStringLiteral("Грешка"),
                              QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
}

std::optional<int> RunLoginDialog(QWidget* parent, const TLoginService& service,
                                  const TApplicationDatabase& application, int attempts) {
    RequireWidgetsApplication();
    // Set by the callback only on Granted. It is declared before the dialog because the callback
    // holds a reference to it; 0 means that nobody was granted access.
    int grantedId = 0;
    TLoginDialog dialog(
        [&](const std::string& login, const std::string& password) {
            const TLoginUser* user = nullptr;
            const TLoginCheck check = service.check(login, password, application, &user);
            if (check == TLoginCheck::Granted)
                grantedId = user->id;
            return TLoginService::Message(check);
        },
        attempts, parent);
    // Both conditions must hold, so an accepted dialog without a granted user still returns
    // nothing.
    if (dialog.exec() != QDialog::Accepted || grantedId == 0)
        return std::nullopt;
    return grantedId;
}

bool RunPasswordChangeDialog(QWidget* parent, TLoginService& service, int userId) {
    RequireWidgetsApplication();
    // Looked up before the dialog is built, since the dialog needs the login name; an unknown id
    // throws instead of showing anything.
    const TLoginUser* user = service.users().findId(userId);
    if (user == nullptr)
        throw ELogin("Няма потребител с номер " + std::to_string(userId) + "!!!");
    TPasswordChangeDialog dialog(
        user->login,
        [&](const std::string& oldPassword, const std::string& newPassword) {
            return service.changePassword(userId, oldPassword, newPassword);
        },
        parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace vendaria
