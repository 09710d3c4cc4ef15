/*
 * Limits a line edit to digits with one optional decimal separator and turns a typed comma into a
 * point.
 */
#include "payments/AmountEdit.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace vendaria {

void MakeAmountField(QLineEdit& edit) {
    edit.setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*[.,]?[0-9]*")), &edit));
    QObject::connect(&edit, &QLineEdit::textEdited, &edit, [&edit](const QString& text) {
        if (!text.contains(QLatin1Char(',')))
            return;
        // setText moves the cursor to the end; the replacement keeps the length, so the old
        // position still fits. setText does not emit textEdited, so this handler is not
        // re-entered.
        const int cursor = edit.cursorPosition();
        QString changed = text;
        edit.setText(changed.replace(QLatin1Char(','), QLatin1Char('.')));
        edit.setCursorPosition(cursor);
    });
}

} // namespace vendaria
