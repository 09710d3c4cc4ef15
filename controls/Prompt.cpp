/*
 * Holds the pointer to the prompt in use and implements the real one. Prompt() reads that pointer
 * and TPromptScope swaps it, so callers need not know which prompt answers. TDialogPrompt passes
 * the program's own dialogs to free functions and builds the platform ones from QMessageBox and
 * QInputDialog, translating button sets to Qt's and the pressed button back to a TModalResult.
 */
#include "controls/Prompt.h"

#include "controls/FieldWarning.h"
#include "controls/InputDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vendaria {

namespace {
// Returns the pointer itself by reference so that TPromptScope can replace it. The default prompt
// is declared first because the pointer's initial value is its address.
TPrompt*& current() {
    static TDialogPrompt dialogs;
    static TPrompt* prompt = &dialogs;
    return prompt;
}

QMessageBox::Icon platformIcon(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    case mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

struct PlatformButton {
    TMsgDlgBtn ours;
    QMessageBox::StandardButton theirs;
};
// Read in both directions: our flags to Qt's buttons before the box is shown, Qt's button to our
// flag afterwards. mbAll has no row and is handled apart in PlatformMessage.
constexpr PlatformButton kPlatformButtons[] = {
    {mbYes, QMessageBox::Yes},       {mbNo, QMessageBox::No},           {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel}, {mbAbort, QMessageBox::Abort},     {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore}, {mbNoToAll, QMessageBox::NoToAll}, {mbYesToAll, QMessageBox::YesToAll},
    {mbHelp, QMessageBox::Help},
};
} // namespace

TPrompt& Prompt() {
    return *current();
}

// The old pointer is saved before the body overwrites it. Nested scopes must end in reverse order,
// and the prompt must outlive its scope because only its address is kept.
TPromptScope::TPromptScope(TPrompt& prompt) : m_previous(current()) {
    current() = &prompt;
}
TPromptScope::~TPromptScope() {
    current() = m_previous;
}

// Edits a copy through the virtual InputQuery, so an installed prompt answers here too. The caller
// cannot tell a cancel from an accepted but unchanged text.
QString TPrompt::PlatformInputBox(const QString& caption, const QString& prompt, const QString& defaultText) {
    QString text = defaultText;
    return InputQuery(caption, prompt, text) ? text : defaultText;
}

int TDialogPrompt::Message(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpTopic) {
    return MessageDlg(text, type, buttons, helpTopic);
}

bool TDialogPrompt::InputBox(const QString& caption, const QString& prompt, QString& text, int maxLength) {
    // The namespace is needed: a bare InputBox would find this member and call itself without end.
    // The same holds for PeriodBox below.
    return vendaria::InputBox(caption, prompt, text, maxLength);
}

bool TDialogPrompt::PeriodBox(const QString& caption, const QString& firstLabel, const QString& secondLabel,
                              QDate& first, QDate& second) {
    return vendaria::PeriodBox(caption, firstLabel, secondLabel, first, second);
}

void TDialogPrompt::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // Otherwise Qt guesses the format and could render a text containing tags as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

int TDialogPrompt::PlatformMessage(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    QMessageBox box(platformIcon(type), QApplication::applicationDisplayName(), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    for (const auto& b : kPlatformButtons)
        if (buttons & b.ours)
            box.addButton(b.theirs);
    QAbstractButton* all = nullptr; // the platform has no standard "all" button
    if (buttons & mbAll)
        all = box.addButton(QApplication::translate("QPlatformTheme", "All"), QMessageBox::AcceptRole);
    // DefaultButton gives OK, yes, retry or 0. The first three have rows in the table; 0 matches
    // none and leaves the choice to Qt.
    for (const auto& b : kPlatformButtons)
        if (b.ours == DefaultButton(buttons))
            box.setDefaultButton(b.theirs);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // Both pointers can be null, when no button was clicked and "all" was not offered; without the
    // first test that would count as mrAll.
    if (clicked && clicked == all)
        return mrAll;
    const QMessageBox::StandardButton pressed = box.standardButton(clicked);
    for (const auto& b : kPlatformButtons)
        if (b.theirs == pressed)
            return ButtonResult(b.ours);
    // Reached when no button was clicked, since Qt then reports NoButton, which is in no row.
    return mrCancel;
}

bool TDialogPrompt::InputQuery(const QString& caption, const QString& prompt, QString& text) {
    bool ok = false;
    QString result =
        QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, text, &ok);
    // getText returns an empty string on cancel, so the caller's text is replaced only after OK.
    if (ok)
        text = result;
    return ok;
}

void TDialogPrompt::FieldWarning(QWidget* control, const QString& text, const QColor& colour, int count) {
    ShowFieldWarning(control, text, colour, count);
}

} // namespace vendaria
