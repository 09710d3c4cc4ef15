#include "controls/TextFieldGuard.h"

#include "controls/Cp1251Validator.h"
#include "controls/Prompt.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace vendaria {

namespace {

const char* const kLimit = "vendariaTextLimit";
const char* const kAccepted = "vendariaAcceptedText";

class TTextFieldGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Polish)
            return false;
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            // Date and number boxes check their own input; file names and passwords are not
            // stored texts.
            if (qobject_cast<QAbstractSpinBox*>(edit->parent()) ||
                qobject_cast<QFileDialog*>(edit->window()) || edit->echoMode() != QLineEdit::Normal)
                return false;
            if (!edit->validator() || qobject_cast<const TCp1251Validator*>(edit->validator()))
                InstallCp1251Check(edit);
        }
        return false;
    }
};

// A multi-line text: a change that brings a character that cannot be stored or passes the
// limit is taken back (the text before it stays) with the warning.
void checkPlainText(QPlainTextEdit* edit) {
    const QString text = edit->toPlainText();
    const int limit = edit->property(kLimit).toInt();
    QString problem;
    if (!CheckCp1251(edit, text))
        problem = QStringLiteral("-"); // CheckCp1251 has shown its warning
    else if (limit > 0 && text.size() > limit)
        problem = TooLongWarningText(limit);
    if (problem.isEmpty()) {
        edit->setProperty(kAccepted, text);
        return;
    }
    if (problem != QStringLiteral("-"))
        Prompt().FieldWarning(edit, problem, QColor(255, 0, 0), 3);
    const QString accepted = edit->property(kAccepted).toString();
    const QSignalBlocker quiet(edit);
    edit->setPlainText(accepted);
    edit->moveCursor(QTextCursor::End);
}

} // namespace

void InstallTextFieldGuard() {
    static QPointer<TTextFieldGuard> guard;
    if (guard || !qApp)
        return;
    guard = new TTextFieldGuard(qApp);
    qApp->installEventFilter(guard);
}

void SetTextLimit(QPlainTextEdit* edit, int maxLength) {
    if (!edit)
        return;
    const bool first = !edit->property(kLimit).isValid();
    edit->setProperty(kLimit, maxLength);
    edit->setProperty(kAccepted, edit->toPlainText());
    if (first)
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] { checkPlainText(edit); });
}

} // namespace vendaria
