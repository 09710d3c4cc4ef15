/*
 * Asks for a user name and password and hands them to the caller's checker until it grants the
 * login, the attempts run out or the user cancels. The result is the dialog's accepted or rejected
 * state, after which login() can still be read from the name field. The checker decides alone; the
 * dialog only counts refusals and shows their text.
 */
#include "platform/login/LoginDialog.h"

#include "shell/login/LoginFolder.h"
#include "shell/login/LoginText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vendaria {

TLoginDialog::TLoginDialog(TChecker checker, int attempts, QWidget* parent)
    : QDialog(parent), m_checker(std::move(checker)), m_attemptsLeft(attempts), m_user(new QLineEdit(this)),
      m_password(new QLineEdit(this)), m_message(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Вход в системата"));
    setModal(true);
    m_user->setObjectName("edUser");
    m_user->setMaxLength(50);
    m_password->setObjectName("edPassword");
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(50);
    m_message->setObjectName("lblMessage");
    m_message->setStyleSheet("color: #b00000;");
    m_message->setWordWrap(true);
    m_message->hide();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Потребител:"), m_user);
    form->addRow(QStringLiteral("Парола:"), m_password);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Вход"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("btnOK");
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Отказ"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("btnCancel");
    // Connected to tryLogin instead of accept, so the dialog closes as accepted only after the
    // checker agrees.
    connect(ok, &QPushButton::clicked, this, [this] { tryLogin(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(buttons);
    m_user->setFocus();
}

// Outer blanks are dropped from the name, both for the checker and for the caller; the password is
// passed as typed.
std::string TLoginDialog::login() const {
    return m_user->text().trimmed().toStdString();
}

void TLoginDialog::tryLogin() {
    std::string password = m_password->text().toStdString();
    // Cleared before the checker runs, so the field is empty whatever the outcome.
    m_password->clear();
    std::string refusal;
    try {
        refusal = m_checker(login(), password);
    } catch (const ELogin& e) {
        // A thrown ELogin counts as a refusal and uses up an attempt.
        refusal = e.message();
    }
    WipeSecret(password);
    if (refusal.empty()) {
        accept();
        return;
    }
    // With 3 attempts, the first two refusals show their message and the third closes the dialog
    // without showing one.
    if (--m_attemptsLeft <= 0) {
        reject();
        return;
    }
    m_message->setText(QString::fromStdString(refusal));
    m_message->show();
    m_password->setFocus();
}

} // namespace vendaria
