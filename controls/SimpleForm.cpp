#include "controls/SimpleForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

namespace vendaria {

TMorvikForm::TMorvikForm(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

TSimpleForm::TSimpleForm(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void TSimpleForm::CentreOnScreen() {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s == nullptr)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
}

void TSimpleForm::closeEvent(QCloseEvent* event) {
    if (m_mayClose)
        event->accept();
    else
        event->ignore();
}

void TSimpleForm::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window only when the window itself, not one of its controls, has
    // the focus; a control's own Escape handling stays untouched.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (QApplication::focusWidget() == nullptr || QApplication::focusWidget() == this)
            close();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSimpleForm::reject() {
    if (m_mayClose)
        QDialog::reject();
}

} // namespace vendaria
