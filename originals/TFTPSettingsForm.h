#pragma once
// TFTPSettingsForm ("Настройка на файлов сървър(FTP)"): the storage settings with a connection
// test whose log never shows the password. Administrators only.

#include "originals/StorageSettings.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vendaria {

class TFTPSettingsForm : public QDialog {
    Q_OBJECT
public:
    explicit TFTPSettingsForm(QWidget* parent = nullptr);
    // "Тест": true when the connection worked.
    bool Test();
    // "Запис": the grid's values saved.
    void Save();
    QTableWidget* Grid() const { return cxVerticalGrid1; }
    QString Log() const;
    void SetValue(int row, const QString& text);
    void Status(const std::string& line);

    enum Row { Host, User, Password, Ssl, TrustedKey, Result };

private:
    TStorageSettings fromGrid() const;
    QTableWidget* cxVerticalGrid1 = nullptr;
    QPushButton *bTest = nullptr, *bOk = nullptr, *bCancel = nullptr;
    TStorageSettings m_loaded;
};

// Opens the window for administrators; others are told they lack the right.
void OpenFtpSettingsWindow(QWidget* parent);

} // namespace vendaria
