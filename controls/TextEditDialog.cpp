/*
 * Edits a text in a modal window and keeps it within an optional length. The length check runs
 * once on the initial text and then after each change of the memo. EditLongText wraps the whole
 * exchange and returns either the edited text or the caller's own.
 */
#include "controls/TextEditDialog.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

namespace vendaria {

TfrmTextEdit::TfrmTextEdit(QWidget* owner, const QString& text, int maxLength, bool maximised)
    : TSimpleForm(owner), m_maxLength(maxLength > 0 ? maxLength : 0) {
    setWindowTitle(QStringLiteral("Редакция"));
    resize(480, 300);
    uiEdit = new QPlainTextEdit(this);
    btnOK = new QPushButton(QStringLiteral("ОК"), this);
    btnCancel = new QPushButton(QStringLiteral("Отказ"), this);
    btnOK->setDefault(false);
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(uiEdit, 1);
    layout->addLayout(buttons);

    uiEdit->setPlainText(text);
    // The initial text is cut before the signal is connected, so an overlong text is already
    // shortened when the window opens. Cancelling still returns it at full length.
    limitLength();
    uiEdit->moveCursor(QTextCursor::End);
    connect(uiEdit, &QPlainTextEdit::textChanged, this, &TfrmTextEdit::limitLength);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // An owner that is merely a control inside a window does not count, and the screen is used
    // instead.
    if (owner != nullptr && owner->isWindow()) {
        QRect frame = frameGeometry();
        frame.moveCenter(owner->frameGeometry().center());
        move(frame.topLeft());
    } else {
        CentreOnScreen();
    }
    if (maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

QString TfrmTextEdit::Text() const {
    return uiEdit->toPlainText();
}

void TfrmTextEdit::limitLength() {
    if (m_maxLength == 0)
        return;
    const QString text = uiEdit->toPlainText();
    if (text.size() <= m_maxLength)
        return;
    // Typing or pasting past the limit keeps the first characters, as a length-limited field does.
    QSignalBlocker block(uiEdit);
    // With a limit of 5, "abcdefg" becomes "abcde". The blocker keeps this replacement from
    // calling limitLength again. setPlainText puts the cursor at the start, so it is moved back to
    // the end for further typing.
    uiEdit->setPlainText(text.left(m_maxLength));
    uiEdit->moveCursor(QTextCursor::End);
}

QString EditLongText(QWidget* owner, const QString& text, int maxLength, bool maximised) {
    TfrmTextEdit window(owner, text, maxLength, maximised);
    return window.exec() == QDialog::Accepted ? window.Text() : text;
}

} // namespace vendaria
