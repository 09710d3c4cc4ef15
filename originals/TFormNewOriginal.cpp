/*
 * Lets the user pick a file from disk or scan one, and add a comment to it. Both ways end in
 * SetChosenFile(), which keeps the full path for ChosenFile() and shows the bare name. Showing the
 * dialog empties it, so one object can serve several times, and the caller reads ChosenFile() and
 * Comment() after it has been accepted.
 */
#include "originals/TFormNewOriginal.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "originals/Scanner.h"
#include "originals/StorageSettings.h"
#include "originals/TScanSettsForm.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace vendaria {

TFormNewOriginal::TFormNewOriginal(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormNewOriginal"));
    setWindowTitle(QStringLiteral("Нов файл"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EditFileName = new QLineEdit(this);
    EditFileName->setObjectName(QStringLiteral("EditFileName"));
    EditFileName->setReadOnly(true);
    MemoFileComment = new QPlainTextEdit(this);
    MemoFileComment->setObjectName(QStringLiteral("MemoFileComment"));
    form->addRow(QStringLiteral("Име на файла"), EditFileName);
    form->addRow(QStringLiteral("Коментар"), MemoFileComment);
    layout->addLayout(form);
    auto* tools = new QHBoxLayout;
    bAddFile = new QPushButton(QStringLiteral("Добави файл"), this);
    bScannerSettings = new QPushButton(QStringLiteral("Скенер настройки"), this);
    bScan = new QPushButton(QStringLiteral("Сканирай"), this);
    tools->addWidget(bAddFile);
    tools->addWidget(bScannerSettings);
    tools->addWidget(bScan);
    layout->addLayout(tools);
    auto* buttons = new QHBoxLayout;
    auto* bYes = new QPushButton(QStringLiteral("Да"), this);
    auto* bNo = new QPushButton(QStringLiteral("Отказ"), this);
    buttons->addStretch(1);
    buttons->addWidget(bYes);
    buttons->addWidget(bNo);
    layout->addLayout(buttons);
    // Accepting does not require a file, so the caller has to expect an empty ChosenFile().
    connect(bYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(bNo, &QPushButton::clicked, this, &QDialog::reject);
    connect(bAddFile, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Добави файл"), QString(),
                                                          QStringLiteral("All Files (*)"));
        if (!file.isEmpty())
            SetChosenFile(ToUtf8(file));
    });
    connect(bScannerSettings, &QPushButton::clicked, this, [this] { EditScannerSettings(this); });
    connect(bScan, &QPushButton::clicked, this, [this] { Scan(); });
}

// Resets the dialog at each show, so a file or comment set before showing is lost. This is also
// where the button that Scan() disables becomes usable again.
void TFormNewOriginal::showEvent(QShowEvent* event) {
    EditFileName->clear();
    MemoFileComment->clear();
    m_file.clear();
    bAddFile->setEnabled(true);
    QDialog::showEvent(event);
}

QString TFormNewOriginal::Comment() const {
    return MemoFileComment->toPlainText();
}

void TFormNewOriginal::SetChosenFile(const std::filesystem::path& file) {
    m_file = file;
    // The field shows only the last part of the path: /work/a/scan.pdf appears as scan.pdf.
    EditFileName->setText(ToQString(file.filename().string()));
}

bool TFormNewOriginal::Scan() {
    bAddFile->setEnabled(false);
    EditFileName->setReadOnly(true);
    TScanner scanner(ScannerSettingsFile(), OriginalsEnvironment().WorkFolder);
    // The scanner reaches the user through these callbacks alone. ProcessEvents lets the windows
    // repaint during a long wait, while SleepSecond blocks this thread for its second.
    TScanUi ui;
    ui.Message = [](const std::string& text) { Prompt().Warning(ToQString(text)); };
    ui.Ask = [](const std::string& text) { return Prompt().Confirm(ToQString(text)); };
    ui.ProcessEvents = [] { QApplication::processEvents(); };
    ui.SleepSecond = [] { QThread::sleep(1); };
    scanner.SetUi(ui);
    // Without a settings file there is no folder to put the log in, so no log file is set. The
    // time parts of the name have no leading zeros: 5 March, 14:07:09 gives SL0305-1479.log.
    if (!OriginalsEnvironment().SettingsFile.empty())
        scanner.SetLogFile(OriginalsEnvironment().SettingsFile.parent_path() /
                           ("SL" +
                            QDateTime::currentDateTime().toString(QStringLiteral("MMdd-hms")).toStdString() +
                            ".log"));
    if (!scanner.OpenScanner()) {
        Prompt().Error(QStringLiteral("Проблем при връзка със скенер."));
        return false;
    }
    std::vector<std::filesystem::path> files;
    try {
        std::string message;
        files = scanner.Scan(1, message, [] {
            return Prompt().Confirm(
                QStringLiteral("Страницата е сканирана. Сканиране на следваща страница?"));
        });
        // A message does not end the scan by itself: it is shown as a warning, and files that came
        // with it are still used.
        if (!message.empty())
            Prompt().Warning(ToQString(message));
    } catch (const std::exception& e) {
        Prompt().Error(QStringLiteral("Грешка при сканиране !!!\n") + ToQString(e.what()));
        return false;
    }
    // An empty result is not reported here, and it must be ruled out before front() is called. The
    // file chosen earlier then stays in place.
    if (files.empty())
        return false;
    SetChosenFile(files.front());
    return true;
}

} // namespace vendaria
