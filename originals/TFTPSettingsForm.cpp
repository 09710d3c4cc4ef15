/*
 * Shows the storage settings in a one-column grid, tries them against the server and saves them.
 * The constructor loads the stored values into the grid, and fromGrid() turns the cells back into
 * a settings struct for both Test() and Save(), so a test uses what is typed, saved or not. During
 * a test the server dialogue arrives line by line through Status() in the result row. A successful
 * test also updates the shared passive flag, which the next Save() then writes.
 */
#include "originals/TFTPSettingsForm.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "originals/FtpStorage.h"
#include "shell/UserSetting.h"
#include "shell/windows/Windows.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vendaria {

TFTPSettingsForm::TFTPSettingsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FTPSettingsForm"));
    setWindowTitle(QStringLiteral("Настройка на файлов сървър(FTP)"));
    resize(560, 420);
    auto* layout = new QVBoxLayout(this);
    cxVerticalGrid1 = new QTableWidget(6, 1, this);
    cxVerticalGrid1->setObjectName(QStringLiteral("cxVerticalGrid1"));
    // The labels must stand in the order of the Row enum, because the cells are addressed by its
    // values; a new row needs a new enum value, a label here and a larger row count.
    cxVerticalGrid1->setVerticalHeaderLabels(
        {QStringLiteral("Хост"), QStringLiteral("Потребител"), QStringLiteral("Парола"),
         QStringLiteral("SSL"), QStringLiteral("Ключ на сертификата"), QStringLiteral("Резултат")});
    cxVerticalGrid1->horizontalHeader()->hide();
    cxVerticalGrid1->horizontalHeader()->setStretchLastSection(true);
    cxVerticalGrid1->setRowHeight(Result, 200);
    layout->addWidget(cxVerticalGrid1, 1);
    auto* buttons = new QHBoxLayout;
    bTest = new QPushButton(QStringLiteral("Тест"), this);
    bOk = new QPushButton(QStringLiteral("Запис"), this);
    bCancel = new QPushButton(QStringLiteral("Отказ"), this);
    buttons->addWidget(bTest);
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);
    layout->addLayout(buttons);

    // The password is edited masked; its text stays in the widget only.
    auto* password = new QLineEdit(this);
    password->setEchoMode(QLineEdit::Password);
    // The Password and Result rows hold widgets instead of table items. SetValue(), Log(),
    // Status() and fromGrid() cast these cells without a check, so both widgets must be in place
    // before any of them runs.
    cxVerticalGrid1->setCellWidget(Password, 0, password);
    auto* log = new QPlainTextEdit(this);
    log->setReadOnly(true);
    cxVerticalGrid1->setCellWidget(Result, 0, log);

    LoadSystemSettings(UserSetting());
    m_loaded = LoadStorageSettings();
    SetValue(Host, ToQString(m_loaded.Address));
    SetValue(User, ToQString(m_loaded.User));
    password->setText(ToQString(m_loaded.Password));
    SetValue(Ssl, QString::number(m_loaded.Security));
    SetValue(TrustedKey, ToQString(m_loaded.TrustedKey));

    connect(bTest, &QPushButton::clicked, this, [this] { Test(); });
    connect(bOk, &QPushButton::clicked, this, [this] {
        try {
            // The window closes only after the save has succeeded; an exception is shown here and
            // leaves it open with the typed values, and it must not escape into Qt's event loop.
            Save();
            accept();
        } catch (const std::exception& e) {
            Prompt().Error(ToQString(e.what()));
        }
    });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFTPSettingsForm::SetValue(int row, const QString& text) {
    if (row == Password) {
        static_cast<QLineEdit*>(cxVerticalGrid1->cellWidget(Password, 0))->setText(text);
        return;
    }
    if (row == Result) {
        static_cast<QPlainTextEdit*>(cxVerticalGrid1->cellWidget(Result, 0))->setPlainText(text);
        return;
    }
    // A table cell has no item until one is set, so the first write creates it; the table then
    // owns it.
    auto* item = cxVerticalGrid1->item(row, 0);
    if (!item)
        cxVerticalGrid1->setItem(row, 0, item = new QTableWidgetItem);
    item->setText(text);
}

QString TFTPSettingsForm::Log() const {
    return static_cast<QPlainTextEdit*>(cxVerticalGrid1->cellWidget(Result, 0))->toPlainText();
}

// Cells without an item read as empty text. Host, user, security mode and key are trimmed, while
// the password is taken exactly as typed because spaces may belong to it.
TStorageSettings TFTPSettingsForm::fromGrid() const {
    const auto text = [this](int row) {
        const QTableWidgetItem* item = cxVerticalGrid1->item(row, 0);
        return item ? item->text().trimmed() : QString();
    };
    // Starting from the loaded settings lets a field that has no row of its own keep its stored
    // value.
    TStorageSettings s = m_loaded;
    s.Address = ToUtf8(text(Host));
    s.User = ToUtf8(text(User));
    s.Password = ToUtf8(static_cast<QLineEdit*>(cxVerticalGrid1->cellWidget(Password, 0))->text());
    // Text that is not a number reads as 0 and other numbers are pulled into the range of
    // TFtpSecurity: "7" becomes 2 and "-1" becomes 0.
    s.Security = std::clamp(text(Ssl).toInt(), 0, 2);
    s.TrustedKey = ToUtf8(text(TrustedKey));
    s.Passive = StoragePassiveMode();
    return s;
}

void TFTPSettingsForm::Status(const std::string& line) {
    // Server replies come as they are; a password the program sent never reaches the log.
    QString text = ToQString(line);
    if (text.startsWith(QStringLiteral("PASS ")))
        text = QStringLiteral("PASS **********");
    static_cast<QPlainTextEdit*>(cxVerticalGrid1->cellWidget(Result, 0))->appendPlainText(text);
}

bool TFTPSettingsForm::Test() {
    const TStorageSettings s = fromGrid();
    if (s.Address.empty()) {
        Prompt().Warning(QStringLiteral("Трябва да въведете хост!"));
        return false;
    }
    if (s.User.empty()) {
        Prompt().Warning(QStringLiteral("Трябва да въведете потребител!"));
        return false;
    }
    // Clears the log of the previous run, so the row shows this test alone.
    SetValue(Result, QString());
    try {
        bool passive = StoragePassiveMode();
        if (TFtpStorage::TestConnection(s.Address, s.User, s.Password, s.Security, s.TrustedKey, passive,
                                        [this](const std::string& line) { Status(line); })) {
            // The flag is written back only after success; a failed test leaves the shared one as
            // it was.
            StoragePassiveMode() = passive;
            Prompt().Information(QStringLiteral("Успешна връзка с FTP!!!"));
            return true;
        }
    } catch (const std::exception& e) {
        Prompt().Error(QStringLiteral("Грешка при връзка с FTP за оригинали!!!\n") + ToQString(e.what()));
    }
    return false;
}

void TFTPSettingsForm::Save() {
    SaveStorageSettings(fromGrid());
}

void OpenFtpSettingsWindow(QWidget* parent) {
    if (!AdministratorOnly())
        return;
    // The form loads the settings in its constructor, before its own handlers exist, so a failure
    // there is reported here.
    try {
        TFTPSettingsForm form(parent);
        form.exec();
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
}

} // namespace vendaria
