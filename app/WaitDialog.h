#pragma once
// TfrmWaitDlg: the small "please wait" window with a gauge that long operations show while
// they work. It cannot be closed by the user and can be dragged by any point of it. The
// program-wide instance is reached through the functions below.

#include "controls/SimpleForm.h"

class QProgressBar;

namespace vendaria {

class TfrmWaitDlg : public TSimpleForm {
    Q_OBJECT
public:
    explicit TfrmWaitDlg(QWidget* parent = nullptr);
    QProgressBar* Gauge() const { return m_gauge; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QProgressBar* m_gauge;
    QPoint m_dragOffset;
};

// Replaces any shown instance by a new one with the gauge range 0..max (modeless).
void ShowWaitDialog(int max);
void StepWaitDialog(int delta);
void SetWaitDialogProgress(int value);
// The gauge of the shown instance (nullptr when none).
QProgressBar* WaitDialogGauge();
void CloseWaitDialog();

} // namespace vendaria
