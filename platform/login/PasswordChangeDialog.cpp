/*
 * Asks for the old password and twice for the new one, and closes as accepted only when the
 * caller's function reports the change as stored. A mismatch of the two new entries is caught here
 * without calling that function; its refusals are shown in a red line inside the dialog, which
 * stays open for another try.
 */
#include "platform/login/PasswordChangeDialog.h"

#include "shell/login/LoginFolder.h"
#include "shell/login/LoginText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vendaria {

namespace {

// The object name lets other code find the field; the limit of 50 characters applies to typed and
// pasted text alike.
QLineEdit* PasswordEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(50);
    return edit;
}

} // namespace

// The child widgets belong to the dialog, which deletes them, so the plain pointers need no
// cleanup.
TPasswordChangeDialog::TPasswordChangeDialog(const std::string& login, TChanger changer, QWidget* parent)
    : QDialog(parent), m_changer(std::move(changer)), m_old(PasswordEdit(this, "edOldPassword")),
      m_new(PasswordEdit(this, "edNewPassword")), m_repeat(PasswordEdit(this, "edRepeatPassword")),
      m_message(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Смяна на парола"));
    setModal(true);
    m_message->setObjectName("lblMessage");
    m_message->setStyleSheet("color: #b00000;");
    m_message->setWordWrap(true);
    m_message->hide();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Потребител:"), new QLabel(QString::fromStdString(login), this));
    form->addRow(QStringLiteral("Стара парола:"), m_old);
    form->addRow(QStringLiteral("Нова парола:"), m_new);
    form->addRow(QStringLiteral("Повторете новата парола:"), m_repeat);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("btnOK");
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Отказ"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("btnCancel");
    // Connected to tryChange and not to accept, because pressing OK must not close the dialog
    // before the change has succeeded.
    connect(ok, &QPushButton::clicked, this, [this] { tryChange(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(buttons);
    m_old->setFocus();
}

// The label is hidden until the first refusal and then stays, with its text replaced each time.
void TPasswordChangeDialog::refuse(const QString& message) {
    m_message->setText(message);
    m_message->show();
}

void TPasswordChangeDialog::tryChange() {
    // Only the new fields are emptied, so the old password need not be typed again.
    if (m_new->text() != m_repeat->text()) {
        m_new->clear();
        m_repeat->clear();
        refuse(QStringLiteral("Новата парола и повторението ѝ се различават!!!"));
        return;
    }
    std::string oldPassword = m_old->text().toStdString();
    std::string newPassword = m_new->text().toStdString();
    bool changed = false;
    // The text for a plain false from the changer; an ELogin replaces it with its own message.
    QString refusal = QStringLiteral("Старата парола е грешна!!!");
    try {
        changed = m_changer(oldPassword, newPassword);
    } catch (const ELogin& e) {
        refusal = QString::fromStdString(e.message());
    }
    // The copies and fields are emptied after success and refusal alike, so each new try starts
    // with blank fields.
    WipeSecret(oldPassword);
    WipeSecret(newPassword);
    m_old->clear();
    m_new->clear();
    m_repeat->clear();
    if (changed)
        accept();
    else
        refuse(refusal);
}

} // namespace vendaria
