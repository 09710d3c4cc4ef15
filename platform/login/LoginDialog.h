#pragma once
// The login dialog of the login libraries: user name and password, checked by the caller's
// function on "Вход"; a refused attempt shows the reason and clears the password, and the
// dialog gives up after the configured number of attempts.

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;

namespace vendaria {

class TLoginDialog : public QDialog {
public:
    // Answers an empty text when the login is granted, else the message to show. May throw
    // ELogin, whose message is shown the same way.
    using TChecker = std::function<std::string(const std::string& login, const std::string& password)>;

    TLoginDialog(TChecker checker, int attempts, QWidget* parent = nullptr);

    // The user name of the accepted login.
    std::string login() const;

private:
    void tryLogin();

    TChecker m_checker;
    int m_attemptsLeft;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLabel* m_message;
};

} // namespace vendaria
