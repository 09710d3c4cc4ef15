/*
 * Keeps at most one wait window for the program, owned by a static pointer that the free functions
 * share. ShowWaitDialog creates it, the step and set functions move its gauge, and CloseWaitDialog
 * destroys it; without a window, moving and closing do nothing. The work blocks the event loop, so
 * events are processed by hand after a change to let the window repaint.
 */
#include "app/WaitDialog.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <memory>

namespace vendaria {

namespace {

std::unique_ptr<TfrmWaitDlg>& instance() {
    static std::unique_ptr<TfrmWaitDlg> dialog;
    return dialog;
}

} // namespace

TfrmWaitDlg::TfrmWaitDlg(QWidget* parent)
    : TSimpleForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_gauge(new QProgressBar(this)) {
    setWindowTitle(QStringLiteral("Моля изчакайте!!!"));
    setObjectName(QStringLiteral("frmWaitDlg"));
    m_gauge->setObjectName(QStringLiteral("gWaitDlg"));
    m_gauge->setTextVisible(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_gauge);
    resize(320, 60);
    SetMayClose(false);
}

// Remembers where inside the frame the button went down. Pressed at (510, 310) with the frame at
// (500, 300), the offset is (10, 10), and dragging to (530, 310) moves the window to (520, 300).
void TfrmWaitDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    TSimpleForm::mousePressEvent(event);
}

void TfrmWaitDlg::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    TSimpleForm::mouseMoveEvent(event);
}

// A maximum of 0 makes the range empty, which Qt draws as a busy indicator without a percentage.
void ShowWaitDialog(int max) {
    CloseWaitDialog();
    instance() = std::make_unique<TfrmWaitDlg>(QApplication::activeWindow());
    instance()->Gauge()->setRange(0, max);
    instance()->Gauge()->setValue(0);
    instance()->CentreOnScreen();
    instance()->show();
    QApplication::processEvents();
}

void StepWaitDialog(int delta) {
    if (QProgressBar* g = WaitDialogGauge()) {
        // QProgressBar ignores a value outside its range: at 8 of 10, a step of 5 leaves it at 8.
        g->setValue(g->value() + delta);
        QApplication::processEvents();
    }
}

void SetWaitDialogProgress(int value) {
    if (QProgressBar* g = WaitDialogGauge()) {
        g->setValue(value);
        QApplication::processEvents();
    }
}

QProgressBar* WaitDialogGauge() {
    return instance() ? instance()->Gauge() : nullptr;
}

void CloseWaitDialog() {
    instance().reset();
}

} // namespace vendaria
