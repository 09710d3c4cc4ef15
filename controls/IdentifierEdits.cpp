/*
 * Validates the field's text as UTF-8 and colours it by the result, which is also returned; a null
 * field counts as invalid.
 */
#include "controls/IdentifierEdits.h"

#include "controls/QtText.h"
#include "foundation/Identifiers.h"

#include <QApplication>
#include <QLineEdit>

namespace vendaria {

namespace {
// Changes only the text colour, leaving the rest of the field's palette alone.
bool mark(QLineEdit* edit, bool valid) {
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, valid ? QApplication::palette(edit).color(QPalette::Text) : QColor(255, 0, 0));
    edit->setPalette(p);
    return valid;
}
} // namespace

bool CheckEGNEdit(QLineEdit* edit) {
    return edit && mark(edit, IsValidEGN(ToUtf8(edit->text())));
}

bool CheckEIKEdit(QLineEdit* edit) {
    return edit && mark(edit, IsValidEIK(ToUtf8(edit->text())));
}

} // namespace vendaria
