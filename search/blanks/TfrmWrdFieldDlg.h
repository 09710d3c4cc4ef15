#pragma once
// TfrmWrdFieldDlg ("Полета"): beside the word processor that edits a template, lists the
// placeholders of the template's kind by group. "Добави към шаблон" (or a double click, or
// Enter) puts the chosen placeholder on the clipboard to be pasted into the document; "Запиши"
// ends the editing with the document kept, "Откажи" without.

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace vendaria {

class TfrmWrdFieldDlg : public QDialog {
    Q_OBJECT
public:
    TfrmWrdFieldDlg(const std::vector<std::string>& lines, QWidget* parent = nullptr);

    // The placeholder of the current row put on the clipboard; false for a group row or an
    // empty field (nothing happens).
    bool AddCurrentField();
    // The field of a row ("" for group rows).
    QString FieldAt(int row) const;
    // Shows only the button panel, or the whole window again.
    void ToggleMinimized();

    QPushButton* bbSave;
    QPushButton* bbCancel;
    QPushButton* bbAdd;
    QPushButton* bbMinimize;
    QTabWidget* pcFields;
    QTableWidget* sgFields;
    QLabel* lStatus;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill(const std::vector<std::string>& lines);
    QWidget* m_body;
};

} // namespace vendaria
