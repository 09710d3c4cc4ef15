// The login and password change dialogs, offscreen, filled and accepted as a user would.

#include "platform/login/LoginDialog.h"

#include "LoginTestFolder.h"
#include "platform/login/PasswordChangeDialog.h"
#include "shell/login/LoginFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <vector>

namespace vendaria {
namespace {

// Finds a control by its object name and type. A missing one throws, which fails the test with the
// control's name instead of crashing on a null pointer.
template <typename T> T* Child(QWidget& dialog, const char* name) {
    T* child = dialog.findChild<T*>(name);
    if (child == nullptr)
        throw std::runtime_error(std::string("no control ") + name);
    return child;
}

class LoginDialogs : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is built.
    void SetUp() override { test::TestApplication(); }
};

TEST_F(LoginDialogs, LoginRetriesUntilTheCheckerGrants) {
    std::vector<std::pair<std::string, std::string>> asked;
    // The checker answers with an empty string to grant the login, or with the message to show.
    // The last argument is the number of attempts.
    TLoginDialog dialog(
        [&](const std::string& login, const std::string& password) {
            asked.emplace_back(login, password);
            return password == "right" ? std::string()
                                       : std::string("Грешно потребителско име или парола!!!");
        },
        3);
    dialog.show();
    // The blanks must be gone before the checker is asked: it receives "ivan", and login() returns
    // the same.
    Child<QLineEdit>(dialog, "edUser")->setText("  ivan ");
    Child<QLineEdit>(dialog, "edPassword")->setText("wrong");
    // click() runs the connected code before it returns, so the results can be checked at once
    // without an event loop.
    Child<QPushButton>(dialog, "btnOK")->click();

    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Child<QLineEdit>(dialog, "edPassword")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(Child<QLineEdit>(dialog, "edPassword")->text().isEmpty()) << "a refused password stays typed";
    EXPECT_EQ(Child<QLabel>(dialog, "lblMessage")->text(),
              QStringLiteral("Грешно потребителско име или парола!!!"));

    // The user name is not typed again; it must have stayed from the first attempt.
    Child<QLineEdit>(dialog, "edPassword")->setText("right");
    Child<QPushButton>(dialog, "btnOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.login(), "ivan");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(std::string("ivan"), std::string("wrong")));
    // An accepted password is wiped from its field as well as a refused one.
    EXPECT_TRUE(Child<QLineEdit>(dialog, "edPassword")->text().isEmpty());
}

TEST_F(LoginDialogs, LoginGivesUpAfterTheAttemptsAndShowsCheckerErrors) {
    int calls = 0;
    TLoginDialog dialog(
        [&](const std::string&, const std::string&) -> std::string {
            // An exception from the checker is shown like a refusal and uses up an attempt. With a
            // limit of 2, the throw is the first and "Не" the second, which closes the dialog as
            // rejected.
            if (++calls == 1)
                throw ELogin("Липсва файлът login-users.ini!!!");
            return "Не";
        },
        2);
    dialog.show();
    Child<QPushButton>(dialog, "btnOK")->click();
    EXPECT_EQ(Child<QLabel>(dialog, "lblMessage")->text(),
              QStringLiteral("Липсва файлът login-users.ini!!!"));
    EXPECT_TRUE(dialog.isVisible());
    Child<QPushButton>(dialog, "btnOK")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(LoginDialogs, PasswordChangeChecksRepetitionAndOldPassword) {
    std::vector<std::pair<std::string, std::string>> changes;
    // The callback has three outcomes: true for a stored change, false for a wrong old password,
    // and an exception whose text is shown to the user.
    TPasswordChangeDialog dialog("ivan", [&](const std::string& oldPassword, const std::string& newPassword) {
        changes.emplace_back(oldPassword, newPassword);
        if (newPassword.empty())
            throw ELogin("Паролата не може да бъде празна!!!");
        return oldPassword == "old";
    });
    dialog.show();
    // Types all three fields afresh on each call, presses OK and returns the message then shown.
    auto fill = [&](const char* oldPassword, const char* newPassword, const char* repeat) {
        Child<QLineEdit>(dialog, "edOldPassword")->setText(oldPassword);
        Child<QLineEdit>(dialog, "edNewPassword")->setText(newPassword);
        Child<QLineEdit>(dialog, "edRepeatPassword")->setText(repeat);
        Child<QPushButton>(dialog, "btnOK")->click();
        return Child<QLabel>(dialog, "lblMessage")->text();
    };
    EXPECT_EQ(fill("old", "new1", "new2"), QStringLiteral("Новата парола и повторението ѝ се различават!!!"));
    EXPECT_TRUE(changes.empty()) << "a mismatch reaches the store";
    EXPECT_EQ(fill("bad", "new", "new"), QStringLiteral("Старата парола е грешна!!!"));
    // Two empty fields match, so the dialog passes them on, and it is the callback that refuses
    // them.
    EXPECT_EQ(fill("old", "", ""), QStringLiteral("Паролата не може да бъде празна!!!"));
    EXPECT_TRUE(dialog.isVisible());
    fill("old", "new", "new");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The last entry is the successful change; the wrong old password and the empty new one were
    // recorded before it.
    EXPECT_EQ(changes.back(), std::make_pair(std::string("old"), std::string("new")));
    // All three passwords must be wiped once the change is accepted.
    for (const char* name : {"edOldPassword", "edNewPassword", "edRepeatPassword"})
        EXPECT_TRUE(Child<QLineEdit>(dialog, name)->text().isEmpty()) << name;
}

} // namespace
} // namespace vendaria
