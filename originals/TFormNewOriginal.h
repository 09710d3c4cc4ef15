#pragma once
// TFormNewOriginal ("Нов файл"): a file chosen from disk or scanned into one PDF in the work
// folder, with a comment.

#include <QDialog>
#include <filesystem>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vendaria {

class TFormNewOriginal : public QDialog {
    Q_OBJECT
public:
    explicit TFormNewOriginal(QWidget* parent = nullptr);
    const std::filesystem::path& ChosenFile() const { return m_file; }
    QString Comment() const;
    // Scans one document (the scanner settings' driver) and takes the PDF; false when nothing came.
    bool Scan();
    void SetChosenFile(const std::filesystem::path& file);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* EditFileName = nullptr;
    QPlainTextEdit* MemoFileComment = nullptr;
    QPushButton *bAddFile = nullptr, *bScannerSettings = nullptr, *bScan = nullptr;
    std::filesystem::path m_file;
};

} // namespace vendaria
