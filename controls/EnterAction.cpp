/*
 * Runs an action when plain Enter is pressed in the area, unless a button or multi-line editor has
 * the focus; as the area's child and event filter, the object lives no longer than the area.
 */
#include "controls/EnterAction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace vendaria {

TEnterAction::TEnterAction(QWidget* area, std::function<void()> action)
    : QObject(area), m_action(std::move(action)) {
    area->installEventFilter(this);
}

bool TEnterAction::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad's Enter carries KeypadModifier, which therefore must not count as a modifier.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QAbstractButton*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
        qobject_cast<QTextEdit*>(focus))
        return false;
    if (m_action)
        m_action();
    return true;
}

} // namespace vendaria
