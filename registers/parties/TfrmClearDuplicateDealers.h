#pragma once
// TfrmClearDuplicateDealers ("Изчистване на доблирани фирми и хора"): explains what the merge
// of duplicate firms and citizens does and runs it on "Продължи". While it runs both buttons
// are disabled and the window does not close; an error is shown and nothing is changed.

#include "controls/SimpleForm.h"

class QLabel;
class QPushButton;
class QStatusBar;

namespace vendaria {

class TfrmClearDuplicateDealers : public TSimpleForm {
    Q_OBJECT
public:
    explicit TfrmClearDuplicateDealers(QWidget* parent = nullptr);

    // "Продължи": merges; false when the merge failed.
    bool Continue();
    bool Working() const { return m_working; }
    QPushButton* ContinueButton() const { return btnContinue; }
    QPushButton* CancelButton() const { return btnCancel; }
    QString StatusText() const;
    QString Explanation() const;

private:
    QLabel* lblText;
    QPushButton* btnContinue;
    QPushButton* btnCancel;
    QStatusBar* m_status;
    bool m_working = false;
};

} // namespace vendaria
