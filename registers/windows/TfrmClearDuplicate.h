#pragma once
// TfrmClearDuplicate ("Изчистване на дублирани записи"): merges the duplicate values of the
// chosen code lists, one list after another, re-pointing the register columns that refer to
// them. While it works "ОК" is disabled and the window does not close; the first error ends
// the run and is shown (the lists merged before it stay merged).

#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace vendaria {

class TfrmClearDuplicate : public QDialog {
    Q_OBJECT
public:
    explicit TfrmClearDuplicate(QWidget* parent = nullptr);

    QListWidget* RegisterList() const { return clbRegister; }
    QPushButton* OkButton() const { return btnGO; }
    QProgressBar* Progress() const { return m_progress; }
    bool Working() const { return m_working; }
    // Checks the rows (1..13) given and no others.
    void CheckRows(std::initializer_list<int> rows);
    // Merges every checked list in order; false when one failed.
    bool Run();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QListWidget* clbRegister;
    QPushButton* btnGO;
    QPushButton* m_close;
    QProgressBar* m_progress;
    QLabel* m_status;
    bool m_working = false;
};

} // namespace vendaria
